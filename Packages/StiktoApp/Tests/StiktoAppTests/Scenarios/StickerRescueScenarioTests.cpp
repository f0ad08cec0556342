// What keeps a person's board safe from one bad sticker, seen from outside on
// the test desktop: a picture whose decoding crashes the program (a test hook
// that NEBRIK_CRASH_TEST=decode arms) does not take every later start down with
// it, the board file and its pictures stay as they were, and Escape on a
// sticker's context menu only closes the menu.
#include "StickerWindows.h"
#include "TestSupport/PngBytes.h"
#include "TestSupport/ScenarioDesktop.h"
#include "TestSupport/TestSupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPixmap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QScreen>
#include <QUrl>
#include <algorithm>
#include <csignal>
#include <gtest/gtest.h>
#include <optional>

using TestSupport::run;
using TestSupport::waitUntil;

namespace {

// Generous: the desktop shares the machine with builds.
constexpr int timeoutMs = 30000;
// The test desktop's screen is 800 high; board frames have y growing upwards.
constexpr int screenHeight = 800;

using StickerScenarios::windowInfo;
using Window = StickerScenarios::WindowInfo;

QString assetName(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().left(32)) +
           QStringLiteral(".png");
}

QRect toX(const QJsonObject& frame)
{
    const int height = frame.value("height").toInt();
    return QRect(frame.value("x").toInt(), screenHeight - frame.value("y").toInt() - height,
                 frame.value("width").toInt(), height);
}

void xdotool(const QStringList& args)
{
    const auto result = run(QStringLiteral("xdotool"), args, timeoutMs);
    EXPECT_EQ(result.exitCode, 0) << args.join(u' ').toStdString() << ": " << result.err.toStdString();
}

class StickerRescueScenario : public ::testing::Test {
protected:
    void TearDown() override { stop(); }

    QString board() const { return m_home.dataHome() + QStringLiteral("/app.nebrik.stikto/Board"); }
    QString file(const QString& name) const { return board() + u'/' + name; }
    bool write(const QString& name, const QByteArray& data) const
    {
        QDir().mkpath(QFileInfo(file(name)).absolutePath());
        return TestSupport::writeFile(file(name), data);
    }
    QString log() const
    {
        return QString::fromUtf8(
            TestSupport::readFile(m_home.stateHome() + QStringLiteral("/app.nebrik.stikto/Logs/launch.log")));
    }
    QJsonArray stickers() const
    {
        return QJsonDocument::fromJson(TestSupport::readFile(file(QStringLiteral("board.json"))))
            .object()
            .value("stickers")
            .toArray();
    }

    void launch(const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
    {
        m_stikto.setProcessEnvironment(environment);
        m_stikto.setProcessChannelMode(QProcess::ForwardedChannels);
        m_stikto.start(TestSupport::stiktoExecutable(), {});
        ASSERT_TRUE(m_stikto.waitForStarted(5000));
    }
    bool launched() const
    {
        const QString state = m_home.stateHome() + QStringLiteral("/app.nebrik.stikto/Logs/launch-state.json");
        return waitUntil(
            [&] {
                return QJsonDocument::fromJson(TestSupport::readFile(state)).object().value("phase").toString() ==
                       QLatin1String("running");
            },
            timeoutMs);
    }
    void stop()
    {
        if (m_stikto.state() == QProcess::NotRunning)
            return;
        ::kill(pid_t(m_stikto.processId()), SIGTERM);
        EXPECT_TRUE(m_stikto.waitForFinished(10000));
        EXPECT_EQ(m_stikto.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(m_stikto.exitCode(), 0);
    }

    // What a run that crashed restoring that picture leaves behind.
    void recordCrashWhileRestoring(const QString& title, const QString& asset) const
    {
        const QString logs = m_home.stateHome() + QStringLiteral("/app.nebrik.stikto/Logs");
        ASSERT_TRUE(QDir().mkpath(logs));
        const QJsonObject state{
            {QStringLiteral("phase"), QStringLiteral("running")},
            {QStringLiteral("stage"), QStringLiteral("restoring picture: \"%1\" (asset %2)").arg(title, asset)},
            {QStringLiteral("version"), QStringLiteral("0")},
            {QStringLiteral("build"), QStringLiteral("0")},
            {QStringLiteral("startedAt"), 1},
            {QStringLiteral("updatedAt"), 2},
            {QStringLiteral("failedLaunches"), 0},
            {QStringLiteral("run"), QStringLiteral("crashed")},
        };
        ASSERT_TRUE(TestSupport::writeFile(logs + QStringLiteral("/launch-state.json"), QJsonDocument(state).toJson()));
        ASSERT_TRUE(TestSupport::writeFile(logs + QStringLiteral("/launch-signal"), "crashed\n11\n"));
    }
    // The colour near a window's top-left corner, inside it: a card's light
    // face there (above its drawing), a filled picture's own colour.
    static QColor faceOf(const Window& window)
    {
        const QPoint at =
            window.geometry.topLeft() + QPoint(window.geometry.width() / 4, std::max(2, window.geometry.height() / 10));
        return QGuiApplication::primaryScreen()->grabWindow(0, at.x(), at.y(), 1, 1).toImage().pixelColor(0, 0);
    }
    // Waits until the one window of that name shows that colour near its corner.
    bool showsAs(const QString& name, const QColor& colour) const
    {
        return waitUntil(
            [&] {
                const QList<Window> shown = viewable(name);
                return shown.size() == 1 && near(faceOf(shown[0]), colour);
            },
            timeoutMs);
    }
    // Presses the window and answers the question that comes up.
    void pressAndShow(const Window& card)
    {
        const QList<Window> before = viewable(QStringLiteral("Stikto"));
        xdotool({"mousemove", "--sync", QString::number(card.geometry.center().x()),
                 QString::number(card.geometry.center().y())});
        xdotool({"click", "1"});
        answerShow(before);
    }
    // Answers Show Picture to the question that comes up beside the windows
    // named so before: Tab goes from its default, Keep as Card, to Show Picture.
    void answerShow(const QList<Window>& before)
    {
        std::optional<Window> question;
        ASSERT_TRUE(waitUntil(
            [&] {
                for (const Window& window : viewable(QStringLiteral("Stikto")))
                    if (std::none_of(before.begin(), before.end(), [&](const Window& w) { return w.id == window.id; }))
                        question = window;
                return question.has_value();
            },
            timeoutMs))
            << "the press asks first";
        StickerScenarios::screenshot(QStringLiteral("rescue-kept-card-question"));
        xdotool({"windowactivate", "--sync", QString::number(question->id)});
        xdotool({"key", "Tab", "space"});
    }

    // The colour in the middle of a window.
    static QColor middleOf(const Window& window)
    {
        const QPoint middle = window.geometry.center();
        return QGuiApplication::primaryScreen()->grabWindow(0, middle.x(), middle.y(), 1, 1).toImage().pixelColor(0, 0);
    }
    static bool near(const QColor& seen, const QColor& expected)
    {
        return qAbs(seen.red() - expected.red()) + qAbs(seen.green() - expected.green()) +
                   qAbs(seen.blue() - expected.blue()) <=
               24;
    }

    // The program's mapped windows.
    QList<Window> mapped() const
    {
        QList<Window> found;
        const auto result =
            run(QStringLiteral("xdotool"), {"search", "--pid", QString::number(m_stikto.processId())}, timeoutMs);
        for (const QByteArray& line : result.out.split('\n')) {
            bool ok = false;
            const quint32 id = line.trimmed().toUInt(&ok);
            const Window window = ok ? windowInfo(id) : Window();
            if (window.viewable)
                found.append(window);
        }
        return found;
    }
    // The program's mapped windows of that name.
    QList<Window> viewable(const QString& name) const
    {
        QList<Window> found;
        const auto result =
            run(QStringLiteral("xdotool"), {"search", "--pid", QString::number(m_stikto.processId())}, timeoutMs);
        for (const QByteArray& line : result.out.split('\n')) {
            bool ok = false;
            const quint32 id = line.trimmed().toUInt(&ok);
            if (!ok)
                continue;
            const Window window = windowInfo(id);
            if (window.viewable && window.name == name)
                found.append(window);
        }
        return found;
    }
    // The tray icon: the program's 22 × 22 window that trayer embeds.
    static bool trayIconShown()
    {
        const QString geometry = QString::fromUtf8(
            run(QStringLiteral("xdotool"), {"search", "--classname", "^stikto$", "getwindowgeometry", "%@"}).out);
        return geometry.contains(QStringLiteral("Geometry: 22x22"));
    }

    TestSupport::ScopedHome m_home;
    QProcess m_stikto;
};

TEST_F(StickerRescueScenario, APictureThatCrashesTheProgramComesBackAsACardAndTheBoardIsKept)
{
    const QByteArray sound = TestSupport::filledPng({160, 100}, QColor(47, 157, 74));
    // Any decoder reads a PNG to its end chunk; the hook looks for its mark after it.
    const QByteArray sick = TestSupport::filledPng({160, 100}, QColor(200, 40, 40)) + "NEBRIK-CRASH-ON-DECODE";
    ASSERT_TRUE(write(QStringLiteral("assets/") + assetName(sound), sound));
    ASSERT_TRUE(write(QStringLiteral("assets/") + assetName(sick), sick));
    const QByteArray boardFile = QStringLiteral(R"({"version": 1, "stickers": [
  {"kind": "text", "text": "Still here", "title": "Still here",
   "frame": {"x": 20, "y": 120, "width": 200, "height": 100}, "opacity": 1},
  {"kind": "image", "asset": "%1", "title": "sound", "baseSize": {"width": 160, "height": 100},
   "frame": {"x": 20, "y": 320, "width": 160, "height": 100}, "opacity": 1},
  {"kind": "image", "asset": "%2", "title": "sick", "baseSize": {"width": 160, "height": 100},
   "frame": {"x": 20, "y": 520, "width": 160, "height": 100}, "opacity": 1}
]})")
                                     .arg(assetName(sound), assetName(sick))
                                     .toUtf8();
    ASSERT_TRUE(write(QStringLiteral("board.json"), boardFile));
    const QJsonArray records = QJsonDocument::fromJson(boardFile).object()["stickers"].toArray();

    QProcessEnvironment armed = QProcessEnvironment::systemEnvironment();
    armed.insert(QStringLiteral("NEBRIK_CRASH_TEST"), QStringLiteral("decode"));
    launch(armed);
    ASSERT_TRUE(m_stikto.waitForFinished(timeoutMs)) << "the sick picture crashes the first start";
    EXPECT_EQ(m_stikto.exitStatus(), QProcess::CrashExit);

    // The second start, with the same hook armed, comes up whole.
    launch(armed);
    ASSERT_TRUE(launched()) << log().toStdString();
    EXPECT_TRUE(waitUntil([] { return trayIconShown(); }, timeoutMs)) << "the tray icon";
    for (const auto& [name, record] : {std::pair{QStringLiteral("Still here"), 0},
                                       std::pair{QStringLiteral("sound"), 1}, std::pair{QStringLiteral("sick"), 2}}) {
        SCOPED_TRACE(name.toStdString());
        QList<Window> shown;
        ASSERT_TRUE(waitUntil(
            [&] {
                shown = viewable(name);
                return shown.size() == 1;
            },
            timeoutMs));
        EXPECT_EQ(shown[0].geometry.topLeft(), toX(records[record].toObject()["frame"].toObject()).topLeft());
    }
    EXPECT_EQ(m_stikto.state(), QProcess::Running);
    // The log names the picture that was being restored.
    static const QRegularExpression told(QStringLiteral("the previous run crashed, at \"restoring picture: ([^\n]*)") +
                                         assetName(sick));
    const QRegularExpressionMatch crashLine = told.match(log());
    ASSERT_TRUE(crashLine.hasMatch()) << log().toStdString();
    StickerScenarios::screenshot(QStringLiteral("rescue-cards"));

    // The sick one is a card; the sound one comes back as its picture, or as
    // a card too when it was being decoded beside the sick one, and a click
    // then, once the person says so, brings it back in a window of its own,
    // where the card was.
    const Window soundFirst = viewable(QStringLiteral("sound"))[0];
    const Window sickCard = viewable(QStringLiteral("sick"))[0];
    if (crashLine.captured(1).contains(assetName(sound))) {
        pressAndShow(soundFirst);
        EXPECT_TRUE(waitUntil(
            [&] {
                const QList<Window> shown = viewable(QStringLiteral("sound"));
                return shown.size() == 1 && shown[0].id != soundFirst.id;
            },
            timeoutMs))
            << "the card gives way to its picture";
        EXPECT_EQ(viewable(QStringLiteral("sound"))[0].geometry.topLeft(), soundFirst.geometry.topLeft());
    }
    // The start's notice may cover either: they are told apart by their windows.
    EXPECT_EQ(viewable(QStringLiteral("sound")).size(), 1);
    ASSERT_EQ(viewable(QStringLiteral("sick")).size(), 1);
    EXPECT_EQ(viewable(QStringLiteral("sick"))[0].id, sickCard.id);
    StickerScenarios::screenshot(QStringLiteral("rescue-one-picture-back"));
    EXPECT_EQ(m_stikto.state(), QProcess::Running);

    // Nothing was lost: the sick picture's record and its bytes are kept.
    stop();
    bool kept = false;
    for (const QJsonValue& record : stickers())
        kept = kept || record.toObject()["asset"].toString() == assetName(sick);
    EXPECT_TRUE(kept) << TestSupport::readFile(file(QStringLiteral("board.json"))).toStdString();
    EXPECT_EQ(TestSupport::readFile(file(QStringLiteral("assets/") + assetName(sick))), sick);
    EXPECT_EQ(TestSupport::readFile(file(QStringLiteral("assets/") + assetName(sound))), sound);
}

// A picture that crashed Stikto stays a card at every start after, orderly
// quits between them, until the person shows it: showing it crashes again,
// and it is a card once more; shown whole, it comes back as itself.
TEST_F(StickerRescueScenario, APictureThatCrashedStiktoIsACardAtEveryStartUntilItIsShownWhole)
{
    const QColor red(200, 40, 40);
    const QColor cardFace(236, 236, 240);
    const QByteArray sick = TestSupport::filledPng({160, 100}, red) + "NEBRIK-CRASH-ON-DECODE";
    ASSERT_TRUE(write(QStringLiteral("assets/") + assetName(sick), sick));
    ASSERT_TRUE(write(QStringLiteral("board.json"), QStringLiteral(R"({"version": 1, "stickers": [
  {"kind": "image", "asset": "%1", "title": "sick", "baseSize": {"width": 160, "height": 100},
   "frame": {"x": 420, "y": 420, "width": 160, "height": 100}, "opacity": 1}
]})")
                                                        .arg(assetName(sick))
                                                        .toUtf8()));
    QProcessEnvironment armed = QProcessEnvironment::systemEnvironment();
    armed.insert(QStringLiteral("NEBRIK_CRASH_TEST"), QStringLiteral("decode"));
    launch(armed);
    ASSERT_TRUE(m_stikto.waitForFinished(timeoutMs)) << "the picture crashes the first start";
    ASSERT_EQ(m_stikto.exitStatus(), QProcess::CrashExit);

    for (int again = 1; again <= 3; ++again) {
        SCOPED_TRACE(again);
        launch(armed);
        ASSERT_TRUE(launched()) << log().toStdString();
        ASSERT_TRUE(showsAs(QStringLiteral("sick"), cardFace)) << "a card, not the picture";
        if (again == 1)
            StickerScenarios::screenshot(QStringLiteral("rescue-kept-card"));
        stop();
    }
    EXPECT_TRUE(
        QString::fromUtf8(TestSupport::readFile(file(QStringLiteral("picture-cards.json")))).contains(assetName(sick)));

    // Shown again, it crashes again, and it is still a card after.
    launch(armed);
    ASSERT_TRUE(launched()) << log().toStdString();
    ASSERT_TRUE(showsAs(QStringLiteral("sick"), cardFace));
    pressAndShow(viewable(QStringLiteral("sick"))[0]);
    ASSERT_TRUE(m_stikto.waitForFinished(timeoutMs)) << "showing it crashes";
    ASSERT_EQ(m_stikto.exitStatus(), QProcess::CrashExit);
    launch(armed);
    ASSERT_TRUE(launched()) << log().toStdString();
    ASSERT_TRUE(showsAs(QStringLiteral("sick"), cardFace)) << "still a card";
    stop();

    // Shown whole where nothing crashes: a picture from then on.
    launch();
    ASSERT_TRUE(launched()) << log().toStdString();
    ASSERT_TRUE(showsAs(QStringLiteral("sick"), cardFace));
    pressAndShow(viewable(QStringLiteral("sick"))[0]);
    ASSERT_TRUE(showsAs(QStringLiteral("sick"), red)) << "the picture takes the card's place";
    StickerScenarios::screenshot(QStringLiteral("rescue-kept-card-shown"));
    stop();
    launch();
    ASSERT_TRUE(launched()) << log().toStdString();
    EXPECT_TRUE(showsAs(QStringLiteral("sick"), red)) << "the picture itself at the next start";
    EXPECT_FALSE(
        QString::fromUtf8(TestSupport::readFile(file(QStringLiteral("picture-cards.json")))).contains(assetName(sick)));
}

// A kill in a run's first seconds is evidence against nothing: every picture
// comes back as itself, not as a card that needs a click.
TEST_F(StickerRescueScenario, AKillInARunsFirstSecondsBringsThePicturesBackAsPictures)
{
    const QColor green(47, 157, 74);
    const QColor blue(30, 60, 190);
    const QByteArray first = TestSupport::filledPng({161, 97}, green);
    const QByteArray second = TestSupport::filledPng({93, 61}, blue);
    ASSERT_TRUE(write(QStringLiteral("assets/") + assetName(first), first));
    ASSERT_TRUE(write(QStringLiteral("assets/") + assetName(second), second));
    ASSERT_TRUE(write(QStringLiteral("board.json"), QStringLiteral(R"({"version": 1, "stickers": [
  {"kind": "image", "asset": "%1", "title": "first", "baseSize": {"width": 161, "height": 97},
   "frame": {"x": 20, "y": 420, "width": 161, "height": 97}, "opacity": 1},
  {"kind": "image", "asset": "%2", "title": "second", "baseSize": {"width": 93, "height": 61},
   "frame": {"x": 300, "y": 420, "width": 93, "height": 61}, "opacity": 1}
]})")
                                                        .arg(assetName(first), assetName(second))
                                                        .toUtf8()));
    const auto shownAsPictures = [&] {
        const QList<Window> one = viewable(QStringLiteral("first"));
        const QList<Window> two = viewable(QStringLiteral("second"));
        return one.size() == 1 && two.size() == 1 && near(middleOf(one[0]), green) && near(middleOf(two[0]), blue);
    };
    launch();
    ASSERT_TRUE(launched()) << log().toStdString();
    ASSERT_TRUE(waitUntil(shownAsPictures, timeoutMs));
    // Killed while still in its first seconds (it settles after ten, unless
    // the machine is slower than that).
    const QString state = m_home.stateHome() + QStringLiteral("/app.nebrik.stikto/Logs/launch-state.json");
    ::kill(pid_t(m_stikto.processId()), SIGKILL);
    ASSERT_TRUE(m_stikto.waitForFinished(timeoutMs));
    const bool early = QJsonDocument::fromJson(TestSupport::readFile(state)).object().value("stage").toString() !=
                       QLatin1String("settled");

    launch();
    ASSERT_TRUE(launched()) << log().toStdString();
    EXPECT_TRUE(waitUntil(shownAsPictures, timeoutMs)) << "both pictures as pictures, no card";
    if (early) {
        EXPECT_TRUE(log().contains(QStringLiteral("\": pictures come back as pictures"))) << log().toStdString();
    }
    StickerScenarios::screenshot(QStringLiteral("rescue-kill-pictures"));
}

TEST_F(StickerRescueScenario, TheBoardFileAndItsPicturesAreByteForByteWhatTheyWereAfterACardStart)
{
    const QByteArray sick = TestSupport::filledPng({160, 100}, QColor(200, 40, 40)) + "NEBRIK-CRASH-ON-DECODE";
    ASSERT_TRUE(write(QStringLiteral("assets/") + assetName(sick), sick));
    const QByteArray boardFile = QStringLiteral(R"({"version": 1, "stickers": [
  {"kind": "text", "text": "Kept", "title": "Kept", "frame": {"x": 20, "y": 120, "width": 200, "height": 100}, "opacity": 1},
  {"kind": "image", "asset": "%1", "title": "sick", "frame": {"x": 20, "y": 520, "width": 160, "height": 100}, "opacity": 0.8}
]})")
                                     .arg(assetName(sick))
                                     .toUtf8();
    ASSERT_TRUE(write(QStringLiteral("board.json"), boardFile));
    // A run without the hook writes the board in its own form.
    launch();
    ASSERT_TRUE(launched()) << log().toStdString();
    ASSERT_TRUE(waitUntil([&] { return viewable(QStringLiteral("sick")).size() == 1; }, timeoutMs));
    stop();
    const QByteArray written = TestSupport::readFile(file(QStringLiteral("board.json")));
    ASSERT_EQ(QJsonDocument::fromJson(written).object()["stickers"].toArray().size(), 2);

    QProcessEnvironment armed = QProcessEnvironment::systemEnvironment();
    armed.insert(QStringLiteral("NEBRIK_CRASH_TEST"), QStringLiteral("decode"));
    launch(armed);
    ASSERT_TRUE(m_stikto.waitForFinished(timeoutMs));
    ASSERT_EQ(m_stikto.exitStatus(), QProcess::CrashExit);

    launch(armed);
    ASSERT_TRUE(launched()) << log().toStdString();
    ASSERT_TRUE(waitUntil([&] { return viewable(QStringLiteral("sick")).size() == 1; }, timeoutMs));
    ASSERT_TRUE(waitUntil([&] { return viewable(QStringLiteral("Kept")).size() == 1; }, timeoutMs));
    // The first poll (5 s) and the orderly end both save when the board differs.
    QElapsedTimer poll;
    poll.start();
    waitUntil([&] { return poll.elapsed() > 6000; }, 7000);
    stop();
    EXPECT_EQ(TestSupport::readFile(file(QStringLiteral("board.json"))), written);
    EXPECT_EQ(TestSupport::readFile(file(QStringLiteral("assets/") + assetName(sick))), sick);
    EXPECT_EQ(QDir(file(QStringLiteral("assets"))).entryList(QDir::Files), QStringList{assetName(sick)});
}

TEST_F(StickerRescueScenario, SafeModeShowsPicturesAsCardsThatStayCards)
{
    const QByteArray sound = TestSupport::filledPng({160, 100}, QColor(47, 157, 74));
    ASSERT_TRUE(write(QStringLiteral("assets/") + assetName(sound), sound));
    const QByteArray boardFile = QStringLiteral(R"({"version": 1, "stickers": [
  {"kind": "image", "asset": "%1", "title": "sound", "frame": {"x": 20, "y": 320, "width": 160, "height": 100}, "opacity": 1}
]})")
                                     .arg(assetName(sound))
                                     .toUtf8();
    ASSERT_TRUE(write(QStringLiteral("board.json"), boardFile));
    QProcessEnvironment safe = QProcessEnvironment::systemEnvironment();
    safe.insert(QStringLiteral("NEBRIK_SAFE_MODE"), QStringLiteral("1"));
    launch(safe);
    ASSERT_TRUE(launched()) << log().toStdString();
    ASSERT_TRUE(waitUntil([&] { return viewable(QStringLiteral("sound")).size() == 1; }, timeoutMs));
    EXPECT_TRUE(log().contains(QStringLiteral("safe mode: pictures come back as cards and stay cards")));
    const Window card = viewable(QStringLiteral("sound"))[0];
    xdotool({"mousemove", "--sync", QString::number(card.geometry.center().x()),
             QString::number(card.geometry.center().y())});
    xdotool({"click", "1"});
    // A picture would take the card's place within a turn of the event loop.
    EXPECT_FALSE(waitUntil(
        [&] {
            const QList<Window> shown = viewable(QStringLiteral("sound"));
            return shown.size() != 1 || shown[0].id != card.id;
        },
        2000));
    StickerScenarios::screenshot(QStringLiteral("rescue-safe-mode-card"));
    stop();
    EXPECT_EQ(TestSupport::readFile(file(QStringLiteral("board.json"))), boardFile);
}

TEST_F(StickerRescueScenario, EscapeOnAStickersMenuClosesTheMenuAndNotTheSticker)
{
    launch();
    ASSERT_TRUE(launched()) << log().toStdString();
    const auto pinned =
        run(TestSupport::stiktoExecutable(), {QStringLiteral("stikto://pin?text=Keep%20me")}, timeoutMs);
    ASSERT_EQ(pinned.exitCode, 0) << pinned.err.toStdString();
    ASSERT_TRUE(waitUntil([&] { return viewable(QStringLiteral("Note")).size() == 1; }, timeoutMs));
    ASSERT_TRUE(waitUntil([&] { return stickers().size() == 1; }, timeoutMs));
    const Window sticker = viewable(QStringLiteral("Note"))[0];

    const auto menus = [&] {
        QList<Window> found;
        for (const Window& window : mapped())
            if (window.overrideRedirect && window.geometry.height() > 150)
                found.append(window);
        return found;
    };
    xdotool({"mousemove", "--sync", QString::number(sticker.geometry.center().x()),
             QString::number(sticker.geometry.center().y())});
    xdotool({"click", "3"});
    ASSERT_TRUE(waitUntil([&] { return !menus().isEmpty(); }, timeoutMs)) << "the context menu opens";
    StickerScenarios::screenshot(QStringLiteral("rescue-sticker-menu"));
    xdotool({"key", "Escape"});
    ASSERT_TRUE(waitUntil([&] { return menus().isEmpty(); }, timeoutMs)) << "Escape closes the menu";
    // A close would unmap the sticker and leave board.json within its 0.4 s save.
    EXPECT_FALSE(waitUntil([&] { return !windowInfo(sticker.id).viewable || stickers().isEmpty(); }, 2000));
    EXPECT_TRUE(windowInfo(sticker.id).viewable);
    ASSERT_EQ(stickers().size(), 1);
    EXPECT_EQ(stickers()[0].toObject()["text"].toString(), QStringLiteral("Keep me"));
}

// After a crash the editor opens on the picture, never on its card: Edit in a
// card's menu brings the picture back, decoded then, and edits it there.
TEST_F(StickerRescueScenario, EditOnACardEditsItsPictureNotTheCard)
{
    const QColor green(47, 157, 74);
    const QByteArray sound = TestSupport::filledPng({160, 100}, green);
    ASSERT_TRUE(write(QStringLiteral("assets/") + assetName(sound), sound));
    ASSERT_TRUE(write(QStringLiteral("board.json"), QStringLiteral(R"({"version": 1, "stickers": [
  {"kind": "image", "asset": "%1", "title": "sound", "baseSize": {"width": 160, "height": 100},
   "frame": {"x": 300, "y": 560, "width": 160, "height": 100}, "opacity": 1}
]})")
                                                        .arg(assetName(sound))
                                                        .toUtf8()));
    // The run before crashed while it decoded this picture.
    recordCrashWhileRestoring(QStringLiteral("sound"), assetName(sound));
    // No first-run window: while it has the focus it keeps above the stickers,
    // over the card the pointer clicks.
    ASSERT_TRUE(TestSupport::writeFile(m_home.configHome() + QStringLiteral("/app.nebrik.stikto/defaults.json"),
                                       R"({"stikto.onboardingCompleted": true})"));
    launch();
    ASSERT_TRUE(launched()) << log().toStdString();
    ASSERT_TRUE(waitUntil([&] { return viewable(QStringLiteral("sound")).size() == 1; }, timeoutMs));
    const Window card = viewable(QStringLiteral("sound"))[0];

    xdotool({"mousemove", QString::number(card.geometry.center().x()), QString::number(card.geometry.center().y()),
             "click", "3"});
    const auto menuOpen = [&] {
        const QList<Window> windows = mapped();
        return std::any_of(windows.begin(), windows.end(),
                           [](const Window& w) { return w.overrideRedirect && w.geometry.height() > 150; });
    };
    ASSERT_TRUE(waitUntil(menuOpen, timeoutMs)) << "the card's menu opens";
    // E chooses Edit in the open menu; the picture crashed Stikto, so the
    // person is asked first.
    const QList<Window> before = viewable(QStringLiteral("Stikto"));
    xdotool({"key", "e"});
    answerShow(before);

    // The picture takes the card's place, and the editor's crop frame goes
    // round it.
    std::optional<Window> picture;
    ASSERT_TRUE(waitUntil(
        [&] {
            const QList<Window> shown = viewable(QStringLiteral("sound"));
            if (shown.size() == 1 && shown[0].id != card.id)
                picture = shown[0];
            return picture.has_value();
        },
        timeoutMs))
        << "the card gives way to its picture";
    const auto editorShows = [&] {
        const QList<Window> windows = mapped();
        return std::any_of(windows.begin(), windows.end(),
                           [&](const Window& w) { return w.geometry == picture->geometry.adjusted(-16, -16, 16, 16); });
    };
    ASSERT_TRUE(waitUntil(editorShows, timeoutMs)) << "the editor opens on the picture";
    // What is edited is the picture, not the card's grey face and its words.
    const QPoint middle = picture->geometry.center();
    QColor seen;
    EXPECT_TRUE(waitUntil(
        [&] {
            seen = QGuiApplication::primaryScreen()
                       ->grabWindow(0, middle.x(), middle.y(), 1, 1)
                       .toImage()
                       .pixelColor(0, 0);
            return qAbs(seen.red() - green.red()) + qAbs(seen.green() - green.green()) +
                       qAbs(seen.blue() - green.blue()) <=
                   24;
        },
        timeoutMs))
        << seen.name().toStdString();
    StickerScenarios::screenshot(QStringLiteral("rescue-card-edit"));
    xdotool({"key", "Escape"});
    EXPECT_TRUE(waitUntil([&] { return !editorShows(); }, timeoutMs));
    EXPECT_EQ(m_stikto.state(), QProcess::Running);
}

}  // namespace
