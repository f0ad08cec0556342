// The board as a person and other programs see it across runs of the program
// on the test desktop: a board.json written by hand comes back at its frames
// (xwininfo), pins made through URL commands are in board.json soon after and
// come back after SIGTERM and after kill -9, pins acknowledged while a board of
// 150 pictures comes back survive a kill -9 in the middle of that restore with
// the whole board, every one of them back after the next start and none
// twice, a sticker moved by the window
// system (xdotool) is saved by the poll, a damaged board.json is set aside
// without losing an image, a copy in another D-Bus session leaves the folder
// alone, the pin history records, closes and reopens, and a video on the
// board plays once the media module has loaded after the restore.
#include "StiktoApp/Pinning/Journal/PendingPins.h"
#include "TestSupport/PngBytes.h"
#include "TestSupport/ScenarioDesktop.h"
#include "TestSupport/TestSupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>
#include <vector>

using TestSupport::run;
using TestSupport::waitUntil;

namespace {

// Generous: the desktop shares the machine with builds.
constexpr int timeoutMs = 30000;
// How long the program may take to end once asked to. A sanitized build also
// checks its whole heap for leaks on the way out, which takes far longer with
// QtWebEngine loaded.
#ifdef STIKTO_SANITIZED
constexpr int quitTimeoutMs = 60000;
#else
constexpr int quitTimeoutMs = 10000;
#endif
// The test desktop's one screen is 1280 × 800; the board keeps frames with y
// growing upwards from its bottom edge.
constexpr int screenHeight = 800;

const QString groupID = QStringLiteral("6F1C2A3B-4D5E-4F60-8A7B-9C0D1E2F3A4B");

using StickerScenarios::hex;
using StickerScenarios::windowInfo;
using Window = StickerScenarios::WindowInfo;

// A frame of board.json as the X server places it.
QRect toX(const QJsonObject& frame)
{
    const int height = frame.value("height").toInt();
    return QRect(frame.value("x").toInt(), screenHeight - frame.value("y").toInt() - height,
                 frame.value("width").toInt(), height);
}

QString assetName(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().left(32)) +
           QStringLiteral(".png");
}

using StickerScenarios::screenshot;

class BoardScenario : public ::testing::Test {
protected:
    void TearDown() override
    {
        stop(SIGTERM);
        for (QProcess* other : {&m_second})
            if (other->state() != QProcess::NotRunning) {
                other->kill();
                other->waitForFinished(5000);
            }
    }

    QString board() const { return m_home.dataHome() + QStringLiteral("/app.nebrik.stikto/Board"); }
    QString file(const QString& name) const { return board() + u'/' + name; }
    QJsonObject json(const QString& name) const
    {
        return QJsonDocument::fromJson(TestSupport::readFile(file(name))).object();
    }
    QJsonArray stickers() const { return json(QStringLiteral("board.json")).value("stickers").toArray(); }
    QStringList assets() const { return QDir(file(QStringLiteral("assets"))).entryList(QDir::Files, QDir::Name); }
    bool write(const QString& name, const QByteArray& data) const
    {
        QDir().mkpath(QFileInfo(file(name)).absolutePath());
        return TestSupport::writeFile(file(name), data);
    }

    // Starts the program and waits until it has launched.
    void start()
    {
        m_stikto.setProcessChannelMode(QProcess::ForwardedChannels);
        m_stikto.start(TestSupport::stiktoExecutable(), {});
        ASSERT_TRUE(m_stikto.waitForStarted(5000));
        ASSERT_TRUE(launched(m_home.stateHome())) << "stikto did not finish launching";
    }
    bool launched(const QString& stateHome)
    {
        const QString state = stateHome + QStringLiteral("/app.nebrik.stikto/Logs/launch-state.json");
        return waitUntil(
            [&] {
                return QJsonDocument::fromJson(TestSupport::readFile(state)).object().value("phase").toString() ==
                       QLatin1String("running");
            },
            timeoutMs);
    }
    void stop(int signal)
    {
        if (m_stikto.state() == QProcess::NotRunning)
            return;
        ::kill(pid_t(m_stikto.processId()), signal);
        EXPECT_TRUE(m_stikto.waitForFinished(quitTimeoutMs));
        if (signal == SIGTERM) {
            EXPECT_EQ(m_stikto.exitCode(), 0);
        }
    }

    // A later start that hands its URL to the running copy.
    void open(const QString& url)
    {
        const auto result = run(TestSupport::stiktoExecutable(), {url}, timeoutMs);
        ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    }

    // The program's sticker windows (its tray icon and dialogs have other names).
    QList<Window> windows(const QProcess& process, const QString& name = {}) const
    {
        QList<Window> found;
        const auto result =
            run(QStringLiteral("xdotool"), {"search", "--pid", QString::number(process.processId())}, timeoutMs);
        for (const QByteArray& line : result.out.split('\n')) {
            bool ok = false;
            const quint32 id = line.trimmed().toUInt(&ok);
            if (!ok)
                continue;
            const Window window = windowInfo(id);
            if (name.isEmpty() || window.name == name)
                found.append(window);
        }
        return found;
    }
    QList<Window> viewable(const QString& name) const
    {
        QList<Window> shown;
        for (const Window& window : windows(m_stikto, name))
            if (window.viewable)
                shown.append(window);
        return shown;
    }

    TestSupport::ScopedHome m_home;
    QProcess m_stikto;
    QProcess m_second;
};

// image, text, link and colour; the colour hidden and in the group of the
// stored scene... which then has to be the ungrouped stickers, or the visible
// ones outside it would end it.
QByteArray handWrittenBoard(const QString& asset)
{
    return QStringLiteral(R"({"version": 1,
 "groups": [{"id": "%1", "name": "Work", "colorIndex": 3}],
 "scene": {"ungrouped": {}},
 "stickers": [
  {"kind": "image", "asset": "%2", "title": "green", "baseSize": {"width": 120, "height": 80},
   "frame": {"x": 100, "y": 500, "width": 120, "height": 80}, "opacity": 1},
  {"kind": "text", "text": "Buy milk", "title": "Groceries",
   "frame": {"x": 400, "y": 450, "width": 220, "height": 120}, "opacity": 1},
  {"kind": "link", "url": "https://example.org/", "text": "Example",
   "frame": {"x": 700, "y": 100, "width": 260, "height": 90}, "opacity": 1},
  {"kind": "color", "text": "#FF0000", "frame": {"x": 900, "y": 500, "width": 120, "height": 80},
   "opacity": 1, "hidden": true, "group": "%1"}
 ]})")
        .arg(groupID, asset)
        .toUtf8();
}

TEST_F(BoardScenario, AHandWrittenBoardComesBackAtItsFramesWithTheHiddenStickerUnmapped)
{
    const QByteArray green = TestSupport::filledPng({120, 80}, QColor(47, 157, 74));
    ASSERT_TRUE(write(QStringLiteral("assets/") + assetName(green), green));
    ASSERT_TRUE(write(QStringLiteral("board.json"), handWrittenBoard(assetName(green))));
    start();

    const QJsonArray records =
        QJsonDocument::fromJson(handWrittenBoard(assetName(green))).object()["stickers"].toArray();
    const struct {
        QString name;
        int record;
    } visible[] = {{QStringLiteral("green"), 0}, {QStringLiteral("Groceries"), 1}, {QStringLiteral("example.org"), 2}};
    for (const auto& sticker : visible) {
        SCOPED_TRACE(sticker.name.toStdString());
        // One reading of the windows: a link sticker's card gives way to its page
        // meanwhile, and a second reading may come between the two.
        const QRect expected = toX(records[sticker.record].toObject()["frame"].toObject());
        QList<Window> shown;
        EXPECT_TRUE(waitUntil(
            [&] {
                shown = viewable(sticker.name);
                return shown.size() == 1 && shown[0].geometry == expected;
            },
            timeoutMs));
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown[0].geometry, expected);
    }
    // Restored after the others, a slice later.
    QList<Window> colour;
    EXPECT_TRUE(waitUntil(
        [&] {
            colour = windows(m_stikto, QStringLiteral("#FF0000"));
            return !colour.isEmpty();
        },
        timeoutMs));
    ASSERT_EQ(colour.size(), 1);
    EXPECT_FALSE(colour[0].viewable);
    screenshot(QStringLiteral("board-restored"));

    // The scene and the group survive the next save, which the first poll makes
    // (the image is kept under the name of its bytes, the same here).
    stop(SIGTERM);
    const QJsonObject saved = json(QStringLiteral("board.json"));
    EXPECT_EQ(saved["scene"].toObject().keys(), QStringList{QStringLiteral("ungrouped")});
    EXPECT_EQ(saved["stickers"].toArray()[3].toObject()["group"].toString(), groupID);
    EXPECT_TRUE(saved["stickers"].toArray()[3].toObject()["hidden"].toBool());
    EXPECT_EQ(assets(), QStringList{assetName(green)});
}

// Whether a window of the given class is embedded in trayer's panel.
bool isEmbeddedInTray(const QString& windowClass)
{
    const QStringList lines =
        QString::fromUtf8(run(QStringLiteral("xwininfo"), {"-root", "-tree"}, 20000).out).split(u'\n');
    const auto indent = [](const QString& text) { return text.size() - text.trimmed().size(); };
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!lines[i].contains(QStringLiteral("(\"panel\" \"trayer\")")))
            continue;
        for (qsizetype j = i + 1; j < lines.size() && indent(lines[j]) > indent(lines[i]); ++j)
            if (lines[j].contains(windowClass))
                return true;
    }
    return false;
}

QImage screenArea(const QRect& area)
{
    return QImage::fromData(run(QStringLiteral("import"), {"-window", "root", "png:-"}).out, "PNG").copy(area);
}

TEST_F(BoardScenario, AVideoOnTheBoardComesBackAfterTheTrayIconAndPlaysOnceItsModuleHasLoaded)
{
    const QString video = m_home.dataHome() + QStringLiteral("/moving.mp4");
    ASSERT_EQ(run(QStringLiteral("ffmpeg"),
                  {"-y", "-loglevel", "error", "-f", "lavfi", "-i", "testsrc=size=320x240:rate=25", "-t", "30",
                   "-pix_fmt", "yuv420p", video},
                  60000)
                  .exitCode,
              0);
    const QByteArray green = TestSupport::filledPng({120, 80}, QColor(47, 157, 74));
    ASSERT_TRUE(write(QStringLiteral("assets/") + assetName(green), green));
    const QByteArray board = QStringLiteral(R"({"version": 1, "stickers": [
  {"kind": "image", "asset": "%1", "title": "green", "baseSize": {"width": 120, "height": 80},
   "frame": {"x": 100, "y": 500, "width": 120, "height": 80}, "opacity": 1},
  {"kind": "video", "path": "%2", "frame": {"x": 400, "y": 300, "width": 320, "height": 240}, "opacity": 1}]})")
                                 .arg(assetName(green), video)
                                 .toUtf8();
    ASSERT_TRUE(write(QStringLiteral("board.json"), board));
    start();
    EXPECT_TRUE(waitUntil([] { return isEmbeddedInTray(QStringLiteral("(\"stikto\" \"Stikto\")")); }, timeoutMs));

    const QRect frame = toX(QJsonDocument::fromJson(board)["stickers"][1]["frame"].toObject());
    ASSERT_TRUE(waitUntil(
        [&] {
            for (const Window& window : windows(m_stikto))
                if (window.viewable && window.geometry == frame)
                    return true;
            return false;
        },
        timeoutMs));
    // The test picture's counter and moving bar change from frame to frame.
    const QImage first = screenArea(frame);
    EXPECT_TRUE(waitUntil([&] { return screenArea(frame) != first; }, timeoutMs));
    screenshot(QStringLiteral("board-video-playing"));

    // The board is kept as it was written until something changes.
    stop(SIGTERM);
    EXPECT_EQ(stickers().size(), 2);
    EXPECT_EQ(stickers()[1].toObject()["path"].toString(), video);
}

TEST_F(BoardScenario, PinsAreOnTheBoardAtOnceAndBackInPlaceAfterSigtermAndAfterKill9)
{
    start();
    open(QStringLiteral("stikto://pin?text=first"));
    QElapsedTimer timer;
    timer.start();
    open(QStringLiteral("stikto://pin?text=second"));
    ASSERT_TRUE(waitUntil([&] { return stickers().size() == 2; }, timeoutMs));
    std::printf("board.json held both pins %lld ms after the second start returned\n",
                static_cast<long long>(timer.elapsed()));
    // 0.4 s after the last change, plus a loaded machine's margin.
    EXPECT_LT(timer.elapsed(), 3000);
    const QJsonArray first = stickers();

    stop(SIGTERM);
    start();
    ASSERT_TRUE(waitUntil([&] { return viewable(QStringLiteral("Note")).size() == 2; }, timeoutMs));
    QList<QRect> shown;
    for (const Window& window : viewable(QStringLiteral("Note")))
        shown.append(window.geometry);
    for (const QJsonValue& record : first)
        EXPECT_TRUE(shown.contains(toX(record.toObject()["frame"].toObject())))
            << "no window at " << record.toObject()["text"].toString().toStdString();

    open(QStringLiteral("stikto://pin?text=third"));
    ASSERT_TRUE(waitUntil([&] { return viewable(QStringLiteral("Note")).size() == 3; }, timeoutMs));
    // One second after the last pin: the debounced save has run, the poll not yet.
    QElapsedTimer pause;
    pause.start();
    waitUntil([&] { return pause.elapsed() >= 1000; }, 2000);
    stop(SIGKILL);
    start();
    ASSERT_TRUE(waitUntil([&] { return viewable(QStringLiteral("Note")).size() == 3; }, timeoutMs));
    QStringList texts;
    for (const QJsonValue& record : stickers())
        texts.append(record.toObject()["text"].toString());
    EXPECT_EQ(texts, (QStringList{QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("third")}));
}

TEST_F(BoardScenario, PinsAcknowledgedWhileTheBoardComesBackSurviveAKillInTheMiddleOfItAndNoneComesTwice)
{
    constexpr int pictures = 150;
    constexpr int pins = 20;
    QJsonArray records;
    QStringList names;
    for (int i = 0; i < pictures; ++i) {
        const QByteArray picture =
            TestSupport::filledPng({640, 400}, QColor::fromHsv((i * 7) % 360, 40 + i % 200, 220));
        names.append(assetName(picture));
        ASSERT_TRUE(write(QStringLiteral("assets/") + names.last(), picture));
        records.append(QJsonObject{
            {"kind", "image"},
            {"asset", names.last()},
            {"title", QStringLiteral("picture %1").arg(i)},
            {"baseSize", QJsonObject{{"width", 320}, {"height", 200}}},
            {"frame",
             QJsonObject{{"x", 20 + (i * 37) % 900}, {"y", 40 + (i * 23) % 500}, {"width", 320}, {"height", 200}}},
            {"opacity", 1}});
    }
    ASSERT_TRUE(write(QStringLiteral("board.json"),
                      QJsonDocument(QJsonObject{{"version", 1}, {"stickers", records}}).toJson()));
    const QString logFile = m_home.stateHome() + QStringLiteral("/app.nebrik.stikto/Logs/launch.log");
    const auto restored = [&] { return TestSupport::readFile(logFile).contains("the board is restored: "); };
    start();

    // Pinned as text by the D-Bus action and by a URL in turns, 50 ms apart,
    // each acknowledged when its call returns.
    QElapsedTimer clock;
    clock.start();
    std::vector<std::unique_ptr<QProcess>> calls;
    QList<qint64> acknowledged(pins, -1);
    for (int i = 0; i < pins; ++i) {
        ASSERT_FALSE(restored()) << "the board was back before pin " << i << ": the restore was too short to show";
        const QStringList call = i % 2 == 0
                                     ? QStringList{"--method", "org.freedesktop.Application.ActivateAction", "pin",
                                                   QStringLiteral("[<'pin %1'>]").arg(i), "{}"}
                                     : QStringList{"--method", "org.freedesktop.Application.Open",
                                                   QStringLiteral("['stikto://pin?text=pin%20%1']").arg(i), "{}"};
        auto& process = calls.emplace_back(std::make_unique<QProcess>());
        QObject::connect(process.get(), &QProcess::finished, [&acknowledged, &clock, i](int exitCode) {
            acknowledged[i] = exitCode == 0 ? clock.elapsed() : -2;
        });
        process->start(QStringLiteral("gdbus"), QStringList{"call", "--session", "--dest", "app.nebrik.stikto",
                                                            "--object-path", "/app/nebrik/stikto"} +
                                                    call);
        const qint64 next = clock.elapsed() + 50;
        waitUntil([&] { return clock.elapsed() >= next; }, 1000);
    }
    ASSERT_TRUE(waitUntil([&] { return !acknowledged.contains(-1); }, timeoutMs));
    ASSERT_FALSE(acknowledged.contains(-2)) << "a pin was refused";
    const qint64 lastAcknowledged = *std::max_element(acknowledged.cbegin(), acknowledged.cend());
    waitUntil([&] { return clock.elapsed() >= lastAcknowledged + 1500; }, 3000);
    const bool stillRestoring = !restored();
    const int seenBeforeKill = int(stickers().size());
    stop(SIGKILL);
    const qint64 killedAt = clock.elapsed();
    ASSERT_TRUE(stillRestoring) << "the board was back before the kill: the restore was too short to show";

    // What the next start will restore: every picture once, every pin
    // acknowledged more than a second before the kill, none twice.
    QStringList assetsOnDisk;
    QStringList pinsOnDisk;
    for (const QJsonValue& value : stickers()) {
        const QJsonObject record = value.toObject();
        if (record.contains("asset"))
            assetsOnDisk.append(record["asset"].toString());
        else
            pinsOnDisk.append(record["text"].toString());
    }
    assetsOnDisk.sort();
    QStringList allAssets = names;
    allAssets.sort();
    EXPECT_EQ(assetsOnDisk, allAssets);
    EXPECT_EQ(QSet<QString>(pinsOnDisk.cbegin(), pinsOnDisk.cend()).size(), pinsOnDisk.size()) << "a pin twice";
    int lastSecond = 0;
    for (int i = 0; i < pins; ++i) {
        if (killedAt - acknowledged[i] <= 1000) {
            ++lastSecond;
            continue;
        }
        EXPECT_TRUE(pinsOnDisk.contains(QStringLiteral("pin %1").arg(i)))
            << "pin " << i << " acknowledged " << killedAt - acknowledged[i] << " ms before the kill is lost";
    }
    std::printf("%d pins over %lld ms, killed %lld ms after the last (board.json held %d stickers then); "
                "%d of them on disk, %d acknowledged in the last second\n",
                pins, static_cast<long long>(lastAcknowledged - acknowledged.first()),
                static_cast<long long>(killedAt - lastAcknowledged), seenBeforeKill, int(pinsOnDisk.size()),
                lastSecond);

    // The next start brings that board back, each sticker once.
    start();
    ASSERT_TRUE(waitUntil(restored, 240000)) << TestSupport::readFile(logFile).toStdString();
    const QRegularExpression count(QStringLiteral("the board is restored: (\\d+) stickers"));
    EXPECT_EQ(count.match(QString::fromUtf8(TestSupport::readFile(logFile))).captured(1).toInt(),
              pictures + pinsOnDisk.size());
    // A note pinned by the action is named by its text, one by a URL "Note".
    const auto notesShown = [&] {
        int shown = 0;
        for (const Window& window : windows(m_stikto))
            if (window.viewable &&
                (window.name == QStringLiteral("Note") || window.name.startsWith(QStringLiteral("pin "))))
                ++shown;
        return shown;
    };
    // Every pin acknowledged before the kill is back, once: those the board
    // did not hold yet come from the pins kept pending.
    EXPECT_TRUE(waitUntil([&] { return notesShown() == pins; }, timeoutMs)) << notesShown() << " notes shown";
    const auto pinsOnBoard = [&] {
        QStringList texts;
        for (const QJsonValue& value : stickers())
            if (!value.toObject().contains("asset"))
                texts.append(value.toObject()["text"].toString());
        texts.sort();
        return texts;
    };
    QStringList everyPin;
    for (int i = 0; i < pins; ++i)
        everyPin.append(QStringLiteral("pin %1").arg(i));
    everyPin.sort();
    EXPECT_TRUE(waitUntil([&] { return pinsOnBoard() == everyPin; }, timeoutMs))
        << pinsOnBoard().join(u',').toStdString();
    screenshot(QStringLiteral("board-pins-after-kill-mid-restore"));
}

TEST_F(BoardScenario, TheFirstShowAllAfterARestartWithEverythingHiddenShowsThem)
{
    start();
    open(QStringLiteral("stikto://pin?text=first"));
    open(QStringLiteral("stikto://pin?text=second"));
    ASSERT_TRUE(waitUntil([&] { return viewable(QStringLiteral("Note")).size() == 2; }, timeoutMs));
    open(QStringLiteral("stikto://toggle"));
    const auto allHidden = [&] {
        const QJsonArray records = stickers();
        return records.size() == 2 && records[0].toObject()["hidden"].toBool() &&
               records[1].toObject()["hidden"].toBool();
    };
    ASSERT_TRUE(waitUntil(allHidden, timeoutMs)) << "hidden on the board";

    stop(SIGTERM);
    start();
    EXPECT_TRUE(viewable(QStringLiteral("Note")).isEmpty());
    open(QStringLiteral("stikto://toggle"));
    EXPECT_TRUE(waitUntil([&] { return viewable(QStringLiteral("Note")).size() == 2; }, timeoutMs))
        << "the first toggle shows both";
    open(QStringLiteral("stikto://toggle"));
    EXPECT_TRUE(waitUntil([&] { return viewable(QStringLiteral("Note")).isEmpty(); }, timeoutMs))
        << "and the next hides them again";
}

TEST_F(BoardScenario, AStickerMovedByTheWindowSystemIsSavedByThePoll)
{
    start();
    open(QStringLiteral("stikto://pin?text=moved"));
    ASSERT_TRUE(
        waitUntil([&] { return viewable(QStringLiteral("Note")).size() == 1 && stickers().size() == 1; }, timeoutMs));
    const Window note = viewable(QStringLiteral("Note"))[0];
    ASSERT_EQ(run(QStringLiteral("xdotool"), {"windowmove", QString::number(note.id), "150", "160"}).exitCode, 0);
    ASSERT_TRUE(waitUntil([&] { return windowInfo(note.id).geometry.topLeft() == QPoint(150, 160); }, timeoutMs));
    QElapsedTimer timer;
    timer.start();
    const QRect expected(QPoint(150, 160), note.geometry.size());
    ASSERT_TRUE(waitUntil(
        [&] { return !stickers().isEmpty() && toX(stickers()[0].toObject()["frame"].toObject()) == expected; },
        timeoutMs));
    std::printf("the move was saved %lld ms after it was seen\n", static_cast<long long>(timer.elapsed()));
    EXPECT_LT(timer.elapsed(), 5000 + 3000);
}

TEST_F(BoardScenario, ADamagedBoardIsSetAsideWholeAndNoImageIsLostUntilAGoodBoardCollectsStrays)
{
    const QByteArray green = TestSupport::filledPng({120, 80}, QColor(47, 157, 74));
    const QByteArray damaged = handWrittenBoard(assetName(green)).left(200);
    ASSERT_TRUE(write(QStringLiteral("assets/") + assetName(green), green));
    ASSERT_TRUE(write(QStringLiteral("assets/stray.png"), "not referenced by anything"));
    ASSERT_TRUE(write(QStringLiteral("board.json"), damaged));
    start();
    const QStringList setAside = QDir(board()).entryList({QStringLiteral("board.json.corrupt-*")});
    ASSERT_EQ(setAside.size(), 1);
    EXPECT_EQ(TestSupport::readFile(file(setAside[0])), damaged);

    // A new pin of an image file, and the saves after it.
    const QString picture = m_home.path() + QStringLiteral("/blue.png");
    ASSERT_TRUE(TestSupport::writeFile(picture, TestSupport::filledPng({90, 60}, Qt::blue)));
    open(QUrl::fromLocalFile(picture).toString());
    ASSERT_TRUE(waitUntil([&] { return stickers().size() == 1; }, timeoutMs));
    stop(SIGTERM);
    EXPECT_EQ(assets(), (QStringList{assetName(green), QStringLiteral("stray.png")}))
        << "nothing is deleted in a run that set a board aside";

    // The next run has a good board: its first good save collects what no board
    // and no history entry names.
    start();
    open(QStringLiteral("stikto://pin?text=next"));
    ASSERT_TRUE(waitUntil([&] { return stickers().size() == 2; }, timeoutMs));
    ASSERT_TRUE(waitUntil([&] { return !assets().contains(QStringLiteral("stray.png")); }, timeoutMs));
    EXPECT_TRUE(QFile::exists(file(setAside[0])));
}

TEST_F(BoardScenario, ThreeNotesComeBackBesideAnEntryThisVersionCannotReadWhichStaysInTheBoard)
{
    const QByteArray unreadable = R"({"kind":"note","bogus":1})";
    const QByteArray original = R"({"version": 1, "stickers": [
  {"kind": "text", "text": "one", "title": "First", "frame": {"x": 100, "y": 500, "width": 200, "height": 90}, "opacity": 1},
  {"kind": "text", "text": "two", "title": "Second", "frame": {"x": 400, "y": 500, "width": 200, "height": 90}, "opacity": 1},
  {"kind": "text", "text": "three", "title": "Third", "frame": {"x": 700, "y": 500, "width": 200, "height": 90}, "opacity": 1},
  )" + unreadable + "]}";
    ASSERT_TRUE(write(QStringLiteral("board.json"), original));
    const auto keptCopies = [&] { return QDir(board()).entryList({QStringLiteral("board.json.unread-*")}); };
    const auto message = [&] {
        for (const Window& window : viewable(QStringLiteral("Stikto")))
            if (window.geometry.width() > 100)
                return true;
        return false;
    };
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        start();
        for (const QString& name : {QStringLiteral("First"), QStringLiteral("Second"), QStringLiteral("Third")})
            ASSERT_TRUE(waitUntil([&] { return viewable(name).size() == 1; }, timeoutMs)) << name.toStdString();
        ASSERT_TRUE(waitUntil(message, timeoutMs)) << "the person is told";
        if (run == 0)
            screenshot(QStringLiteral("board-unreadable-entry"));
        // A new note makes the board be written: the entry is in it as it was.
        open(QStringLiteral("stikto://pin?text=run%20") + QString::number(run));
        ASSERT_TRUE(waitUntil([&] { return stickers().size() == 5 + run; }, timeoutMs));
        EXPECT_EQ(stickers().last().toObject(), QJsonDocument::fromJson(unreadable).object());
        stop(SIGTERM);
        ASSERT_EQ(keptCopies().size(), 1) << "kept aside once";
    }
    EXPECT_EQ(TestSupport::readFile(file(keptCopies()[0])), original);
}

TEST_F(BoardScenario, ACopyInAnotherSessionNeitherRestoresNorWritesAndSaysSo)
{
    const QByteArray green = TestSupport::filledPng({120, 80}, QColor(47, 157, 74));
    ASSERT_TRUE(write(QStringLiteral("assets/") + assetName(green), green));
    ASSERT_TRUE(write(QStringLiteral("board.json"), handWrittenBoard(assetName(green))));
    start();
    ASSERT_TRUE(waitUntil([&] { return viewable(QStringLiteral("green")).size() == 1; }, timeoutMs));
    // Let the owner's first writes happen before taking the folder's picture.
    open(QStringLiteral("stikto://pin?text=owner"));
    ASSERT_TRUE(waitUntil([&] { return stickers().size() == 5; }, timeoutMs));
    // Its pin has left the pending pins: the next start has nothing to pin
    // again, and so nothing to write once its note is back.
    ASSERT_TRUE(waitUntil(
        [&] {
            const auto pending =
                StiktoApp::PendingPins::entriesOf(TestSupport::readFile(file(StiktoApp::PendingPins::fileName)));
            return pending && pending->isEmpty();
        },
        timeoutMs));
    stop(SIGTERM);
    start();
    ASSERT_TRUE(waitUntil([&] { return viewable(QStringLiteral("Note")).size() == 1; }, timeoutMs));
    struct stat before = {};
    ASSERT_EQ(::stat(QFile::encodeName(file(QStringLiteral("board.json"))).constData(), &before), 0);
    const QByteArray boardBytes = TestSupport::readFile(file(QStringLiteral("board.json")));
    const QByteArray historyBytes = TestSupport::readFile(file(QStringLiteral("history.json")));

    // Another session bus: the single-instance hand-off cannot reach the owner.
    TestSupport::ScopedHome otherState;
    QStringList environment = QProcess::systemEnvironment();
    environment.replaceInStrings(QRegularExpression(QStringLiteral("^XDG_DATA_HOME=.*")),
                                 QStringLiteral("XDG_DATA_HOME=") + m_home.dataHome());
    m_second.setEnvironment(environment);
    m_second.setProcessChannelMode(QProcess::ForwardedChannels);
    m_second.start(QStringLiteral("dbus-run-session"),
                   {"--", TestSupport::stiktoExecutable(), QStringLiteral("stikto://pin?text=second%20copy")});
    ASSERT_TRUE(m_second.waitForStarted(5000));
    // Locked out, it leaves how a run ended to the holder: its log says it
    // launched, and no launch state is written.
    const QString otherLogs = otherState.stateHome() + QStringLiteral("/app.nebrik.stikto/Logs");
    ASSERT_TRUE(waitUntil(
        [&] {
            return TestSupport::readFile(otherLogs + QStringLiteral("/launch.log")).contains("] launch complete in ");
        },
        timeoutMs));
    EXPECT_FALSE(QFileInfo::exists(otherLogs + QStringLiteral("/launch-state.json")));
    const auto secondPid = [&] {
        const auto result = run(QStringLiteral("pgrep"), {"-P", QString::number(m_second.processId()), "stikto"});
        return result.out.trimmed().toLongLong();
    };
    ASSERT_TRUE(waitUntil([&] { return secondPid() > 0; }, timeoutMs));
    const qint64 pid = secondPid();
    const auto secondWindows = [&](const QString& name) {
        QList<Window> found;
        const auto result = run(QStringLiteral("xdotool"), {"search", "--pid", QString::number(pid)}, timeoutMs);
        for (const QByteArray& line : result.out.split('\n'))
            if (bool ok = false; line.trimmed().toUInt(&ok), ok) {
                const Window window = windowInfo(line.trimmed().toUInt());
                if (window.viewable && window.name == name)
                    found.append(window);
            }
        return found;
    };
    // It pins what it was started with, restores nothing, and tells the person.
    ASSERT_TRUE(waitUntil([&] { return secondWindows(QStringLiteral("Note")).size() == 1; }, timeoutMs));
    // The message box carries the program's name, as its tray icon does; it is the larger.
    const auto message = [&] {
        for (const Window& window : secondWindows(QStringLiteral("Stikto")))
            if (window.geometry.width() > 100)
                return true;
        return false;
    };
    ASSERT_TRUE(waitUntil(message, timeoutMs)) << "no message";
    EXPECT_TRUE(secondWindows(QStringLiteral("green")).isEmpty());
    screenshot(QStringLiteral("board-second-copy"));

    // Its end saves once more, were it allowed to.
    ::kill(pid_t(pid), SIGTERM);
    ASSERT_TRUE(m_second.waitForFinished(timeoutMs));
    EXPECT_EQ(TestSupport::readFile(file(QStringLiteral("board.json"))), boardBytes);
    EXPECT_EQ(TestSupport::readFile(file(QStringLiteral("history.json"))), historyBytes);
    struct stat after = {};
    ASSERT_EQ(::stat(QFile::encodeName(file(QStringLiteral("board.json"))).constData(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "board.json was written";
    EXPECT_EQ(assets(), QStringList{assetName(green)});
}

TEST_F(BoardScenario, TheHistoryRecordsPinsAndClosesReopensInPlaceAndKeepsFavourites)
{
    // From an earlier run: two entries last pinned long ago, one of them a favourite.
    const QByteArray old = R"({"entries": [
      {"id": "11111111-1111-4111-8111-111111111111", "key": "text:aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa",
       "favorite": true, "firstPinnedAt": "2020-01-01T00:00:00Z", "lastPinnedAt": "2020-01-01T00:00:00Z",
       "closedAt": "2020-01-01T00:00:01Z",
       "record": {"kind": "text", "text": "kept", "frame": {"x": 0, "y": 0, "width": 90, "height": 90}, "opacity": 1}},
      {"id": "22222222-2222-4222-8222-222222222222", "key": "text:bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb",
       "favorite": false, "firstPinnedAt": "2020-01-01T00:00:00Z", "lastPinnedAt": "2020-01-01T00:00:00Z",
       "closedAt": "2020-01-01T00:00:01Z",
       "record": {"kind": "text", "text": "gone", "frame": {"x": 0, "y": 0, "width": 90, "height": 90}, "opacity": 1}}
    ], "version": 1})";
    ASSERT_TRUE(write(QStringLiteral("history.json"), old));
    start();
    const auto entries = [&] { return json(QStringLiteral("history.json")).value("entries").toArray(); };
    ASSERT_TRUE(waitUntil([&] { return entries().size() == 1; }, timeoutMs)) << "pruned at start";
    EXPECT_EQ(entries()[0].toObject()["id"].toString(), QStringLiteral("11111111-1111-4111-8111-111111111111"));

    open(QStringLiteral("stikto://pin?text=remember%20me"));
    ASSERT_TRUE(waitUntil([&] { return entries().size() == 2; }, timeoutMs));
    const QString key =
        QStringLiteral("text:") +
        QString::fromLatin1(QCryptographicHash::hash("remember me", QCryptographicHash::Sha256).toHex().left(32));
    EXPECT_EQ(entries()[1].toObject()["key"].toString(), key);

    // An image file, closed by a double click where it stands.
    const QString picture = m_home.path() + QStringLiteral("/orange.png");
    ASSERT_TRUE(TestSupport::writeFile(picture, TestSupport::filledPng({140, 100}, QColor(230, 140, 30))));
    open(QUrl::fromLocalFile(picture).toString());
    ASSERT_TRUE(waitUntil([&] { return viewable(QStringLiteral("orange.png")).size() == 1; }, timeoutMs));
    const Window image = viewable(QStringLiteral("orange.png"))[0];
    ASSERT_EQ(run(QStringLiteral("xdotool"), {"windowmove", QString::number(image.id), "500", "300"}).exitCode, 0);
    ASSERT_TRUE(waitUntil([&] { return windowInfo(image.id).geometry.topLeft() == QPoint(500, 300); }, timeoutMs));
    const QPoint centre = QRect(QPoint(500, 300), image.geometry.size()).center();
    ASSERT_EQ(run(QStringLiteral("xdotool"), {"mousemove", QString::number(centre.x()), QString::number(centre.y()),
                                              "click", "--repeat", "2", "--delay", "80", "1"})
                  .exitCode,
              0);
    const auto imageEntry = [&] {
        for (const QJsonValue& entry : entries())
            if (entry.toObject()["key"].toString() == QStringLiteral("file:") + picture)
                return entry.toObject();
        return QJsonObject();
    };
    ASSERT_TRUE(waitUntil([&] { return imageEntry().contains("closedAt"); }, timeoutMs)) << "no close recorded";
    EXPECT_TRUE(viewable(QStringLiteral("orange.png")).isEmpty());

    open(QStringLiteral("stikto://reopen"));
    ASSERT_TRUE(waitUntil([&] { return viewable(QStringLiteral("orange.png")).size() == 1; }, timeoutMs));
    EXPECT_EQ(viewable(QStringLiteral("orange.png"))[0].geometry, QRect(QPoint(500, 300), image.geometry.size()));
    ASSERT_TRUE(waitUntil([&] { return !imageEntry().contains("closedAt"); }, timeoutMs));
    EXPECT_EQ(entries()[0].toObject()["id"].toString(), QStringLiteral("11111111-1111-4111-8111-111111111111"))
        << "the favourite is kept";
    screenshot(QStringLiteral("board-reopened"));
}

}  // namespace
