// What the program writes it reads back, whatever was pinned, on the test
// desktop: seven notes of ten megabytes and a picture pinned from outside
// (D-Bus Open, the clipboard) come back whole after the quit action and a new
// start, the history with them, while D-Bus is answered; and a board set
// aside for any cause (cut, too large, too deep, not JSON, one entry too deep)
// keeps its picture through later pins and a restart, the person told once in
// words; a note whose text file arrives after a start comes back at the next;
// a note of 200 MB in its file comes back, twice, while D-Bus is answered; a
// picture whose file is away at a start waits and is back at the next; and a
// second such note, past what a start reads, is a card at each start, and
// one closed with the history on comes back from the history.
#include "Scenarios/Responsiveness.h"
#include "Scenarios/RunningStikto.h"
#include "TestSupport/PngBytes.h"
#include "TestSupport/ScenarioDesktop.h"
#include "TestSupport/TestSupport.h"

#include <QCryptographicHash>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QUrl>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>

using StiktoScenarios::DBusProbe;
using TestSupport::run;
using TestSupport::waitUntil;

namespace {

#ifdef STIKTO_SANITIZED
constexpr int slowdown = 3;
#else
constexpr int slowdown = 1;
#endif
constexpr int timeoutMs = 90000 * slowdown;
// The longest the program may hold a D-Bus call by itself, in ms: a frozen
// program misses it by seconds.
constexpr double heldBoundMs = 1500 * slowdown;

QString assetName(const QByteArray& bytes, const char* extension)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().left(32)) + u'.' +
           QLatin1String(extension);
}

class BoardKeeps : public StiktoScenarios::StiktoInItsHome {
protected:
    static constexpr qint64 noteBytes = qint64(200) * 1000 * 1000;
    // A note of NUL characters after `start` in a sparse file (it costs no
    // disk), named by its digest as the board names its texts; its name.
    QString sparseNote(qint64 bytes, const QByteArray& start = {}) const
    {
        QCryptographicHash hash(QCryptographicHash::Sha256);
        hash.addData(start);
        const QByteArray zeros(1 << 20, '\0');
        for (qint64 done = start.size(); done < bytes; done += zeros.size())
            hash.addData(QByteArrayView(zeros).first(qsizetype(std::min<qint64>(zeros.size(), bytes - done))));
        const QString name = QString::fromLatin1(hash.result().toHex().left(32)) + QStringLiteral(".txt");
        EXPECT_TRUE(write(QStringLiteral("assets/") + name, start));
        EXPECT_TRUE(QFile::resize(file(QStringLiteral("assets/") + name), bytes));
        return name;
    }

    BoardKeeps() : StiktoInItsHome(30000 * slowdown) {}

    QJsonObject json(const QString& name) const
    {
        return QJsonDocument::fromJson(TestSupport::readFile(file(name))).object();
    }
    QJsonArray stickers() const { return json(QStringLiteral("board.json")).value("stickers").toArray(); }
    QJsonArray historyEntries() const { return json(QStringLiteral("history.json")).value("entries").toArray(); }
    QStringList assets() const { return QDir(file(QStringLiteral("assets"))).entryList(QDir::Files, QDir::Name); }
    QStringList setAside() const
    {
        return QDir(board()).entryList({QStringLiteral("board.json.*"), QStringLiteral("history.json.*")}, QDir::Files);
    }
    bool write(const QString& name, const QByteArray& data) const
    {
        QDir().mkpath(QFileInfo(file(name)).absolutePath());
        return TestSupport::writeFile(file(name), data);
    }
    // The program's visible windows named as it is (its messages).
    QStringList messageWindows() const
    {
        return QString::fromUtf8(run(QStringLiteral("xdotool"), {"search", "--onlyvisible", "--name", "^Stikto$"}).out)
            .split(u'\n', Qt::SkipEmptyParts);
    }

    // Starts the program and waits until it has launched; with a probe, asks
    // D-Bus from then on whether it answers; then waits until the board is
    // restored.
    void start(std::optional<DBusProbe>* probe = nullptr)
    {
        const qsizetype logged = log().size();
        m_stikto.setProcessChannelMode(QProcess::ForwardedChannels);
        m_stikto.start(TestSupport::stiktoExecutable(), {});
        ASSERT_TRUE(m_stikto.waitForStarted(5000));
        ASSERT_TRUE(
            waitUntil([&] { return log().mid(logged).contains(QStringLiteral("launch complete in ")); }, timeoutMs))
            << log().toStdString();
        if (probe)
            probe->emplace();
        ASSERT_TRUE(
            waitUntil([&] { return log().mid(logged).contains(QStringLiteral("the board is restored: ")); }, timeoutMs))
            << log().toStdString();
    }
    QDBusMessage call(const QString& method, const QVariantList& arguments)
    {
        return QDBusConnection::sessionBus().call(StiktoScenarios::applicationCall(method, arguments), QDBus::Block,
                                                  timeoutMs);
    }
    // gdbus takes its arguments on the command line, which holds no argument
    // of megabytes: the call goes from here, over the same session bus.
    void open(const QString& uri)
    {
        const QDBusMessage answer = call(QStringLiteral("Open"), {QStringList{uri}, QVariantMap()});
        ASSERT_NE(answer.type(), QDBusMessage::ErrorMessage) << answer.errorMessage().toStdString();
    }
    void pinText(const QString& text)
    {
        open(QStringLiteral("stikto://pin?text=") + QString::fromLatin1(QUrl::toPercentEncoding(text)));
    }
    // As the tray menu's items do.
    void action(const QString& name)
    {
        const QDBusMessage answer = call(QStringLiteral("ActivateAction"), {name, QVariantList(), QVariantMap()});
        ASSERT_NE(answer.type(), QDBusMessage::ErrorMessage) << answer.errorMessage().toStdString();
    }
    // The program's visible windows at a sticker's frame (x, y from the
    // bottom, as board.json holds it) on the test desktop's screen of 800
    // points high.
    QList<quint32> windowsAt(const QRect& frame)
    {
        QList<quint32> found;
        const auto listed =
            run(QStringLiteral("xdotool"), {"search", "--onlyvisible", "--pid", QString::number(m_stikto.processId())});
        for (const QByteArray& line : listed.out.split('\n'))
            if (const quint32 id = line.trimmed().toUInt(); id != 0)
                if (StickerScenarios::windowInfo(id).geometry ==
                    QRect(frame.x(), 800 - frame.y() - frame.height(), frame.width(), frame.height()))
                    found.append(id);
        return found;
    }
    // As the tray menu's Quit does.
    void quit()
    {
        const QDBusMessage answer =
            call(QStringLiteral("ActivateAction"), {QStringLiteral("quit"), QVariantList(), QVariantMap()});
        ASSERT_NE(answer.type(), QDBusMessage::ErrorMessage) << answer.errorMessage().toStdString();
        ASSERT_TRUE(m_stikto.waitForFinished(30000 * slowdown));
        EXPECT_EQ(m_stikto.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(m_stikto.exitCode(), 0);
    }
};

// Ten megabytes of hexadecimal in lines of a hundred characters, a different
// note for every seed.
QString longNote(quint32 seed)
{
    QByteArray bytes(5 * 1000 * 1000, Qt::Uninitialized);
    QRandomGenerator random(seed);
    for (char& byte : bytes)
        byte = char(random.bounded(256));
    const QByteArray hex = bytes.toHex();
    QString text;
    text.reserve(hex.size() + hex.size() / 100);
    for (qsizetype at = 0; at < hex.size(); at += 100)
        text += QLatin1String(hex.mid(at, 100)) + u'\n';
    return text;
}

TEST_F(BoardKeeps, SevenNotesOfTenMegabytesAndAPictureComeBackWholeWithTheirHistory)
{
    const QByteArray picture = TestSupport::filledPng({97, 61}, QColor(40, 120, 200));
    const QString png = m_home.path() + QStringLiteral("/picture.png");
    ASSERT_TRUE(TestSupport::writeFile(png, picture));
    start();
    ASSERT_EQ(run(QStringLiteral("xclip"), {"-selection", "clipboard", "-t", "image/png", "-i", png}).exitCode, 0);
    open(QStringLiteral("stikto://clipboard"));
    ASSERT_TRUE(waitUntil([&] { return stickers().size() == 1; }, timeoutMs)) << log().toStdString();

    QStringList textAssets;
    DBusProbe pinning;
    for (quint32 i = 0; i < 7; ++i) {
        const QString note = longNote(100 + i);
        textAssets << assetName(note.toUtf8(), "txt");
        pinText(note);
        ASSERT_TRUE(waitUntil([&] { return stickers().size() == int(i) + 2; }, timeoutMs)) << log().toStdString();
    }
    ASSERT_TRUE(waitUntil([&] { return historyEntries().size() == 8; }, timeoutMs));
    pinning.stop();
    // What pinning a note of ten megabytes holds is the long note scenarios'
    // to bound (HostileInputScenarioTests); here it is only shown.
    std::printf("seven notes pinned and saved: %s\n", pinning.summary().c_str());
    EXPECT_LT(QFileInfo(file(QStringLiteral("board.json"))).size(), 64 * 1024) << "the notes are files of their own";
    EXPECT_LT(QFileInfo(file(QStringLiteral("history.json"))).size(), 64 * 1024);
    quit();

    std::optional<DBusProbe> restoring;
    start(&restoring);
    EXPECT_TRUE(log().contains(QStringLiteral("the board is restored: 8 stickers"))) << log().toStdString();
    EXPECT_TRUE(setAside().isEmpty()) << setAside().join(u' ').toStdString();
    EXPECT_FALSE(log().contains(QStringLiteral("cannot be used"))) << log().toStdString();
    // A new pin writes the board and the history again from what came back:
    // every note names the file of its whole text, as before.
    pinText(QStringLiteral("after the restart"));
    ASSERT_TRUE(waitUntil([&] { return stickers().size() == 9 && historyEntries().size() == 9; }, timeoutMs));
    restoring->stop();
    std::printf("restored and saved again: %s\n", restoring->summary().c_str());
    EXPECT_LT(restoring->longestHeldMs(), heldBoundMs);
    QStringList named;
    for (const QJsonValue& sticker : stickers())
        if (sticker["textAsset"].isString())
            named << sticker["textAsset"].toString();
    EXPECT_EQ(named, textAssets);
    QStringList inHistory;
    for (const QJsonValue& entry : historyEntries())
        if (entry["record"]["textAsset"].isString())
            inHistory << entry["record"]["textAsset"].toString();
    EXPECT_EQ(inHistory, textAssets);
    QStringList expected = textAssets;
    expected << assetName(picture, "png");
    expected.sort();
    EXPECT_EQ(assets(), expected);
    for (quint32 i = 0; i < 7; ++i)
        EXPECT_EQ(TestSupport::readFile(file(QStringLiteral("assets/") + textAssets[i])), longNote(100 + i).toUtf8());

    // The history in the main window, its notes' first lines shown.
    call(QStringLiteral("ActivateAction"), {QStringLiteral("showHistory"), QVariantList(), QVariantMap()});
    ASSERT_TRUE(waitUntil(
        [&] {
            return !run(QStringLiteral("xdotool"), {"search", "--onlyvisible", "--name", "^History"})
                        .out.trimmed()
                        .isEmpty();
        },
        timeoutMs));
    TestSupport::takeScreenshot(QStringLiteral("board-keeps-long-notes-history"));
    quit();
}

TEST_F(BoardKeeps, ANoteWhoseTextFileArrivesAfterTheFirstStartComesBackWithItsTextAtTheNext)
{
    // As a sync tool leaves it: board.json first, the note's text file later.
    const QString late = QStringLiteral("the text of a note that arrives late\n").repeated(300);
    const QString lateAsset = assetName(late.toUtf8(), "txt");
    const QByteArray lateEntry = R"({"kind": "text", "textAsset": ")" + lateAsset.toUtf8() +
                                 R"(", "frame": {"x": 300, "y": 500, "width": 260, "height": 160}, "opacity": 1})";
    // A name that would write lines of its own into the log.
    const QByteArray forgedEntry =
        R"({"kind": "text", "textAsset": "x\n2026-01-01 00:00:00.000 [+1.0ms] [data] stikto: forged\u0000.txt",)"
        R"( "frame": {"x": 10, "y": 500, "width": 100, "height": 100}, "opacity": 1})";
    const QByteArray here = R"({"kind": "text", "text": "already here",)"
                            R"( "frame": {"x": 600, "y": 500, "width": 200, "height": 90}, "opacity": 1})";
    ASSERT_TRUE(write(QStringLiteral("board.json"),
                      R"({"version": 1, "stickers": [)" + here + ", " + lateEntry + ", " + forgedEntry + "]}"));

    start();
    EXPECT_TRUE(log().contains(QStringLiteral("the board is restored: 1 stickers"))) << log().toStdString();
    // Told once, in words.
    ASSERT_TRUE(waitUntil([&] { return !messageWindows().isEmpty(); }, timeoutMs)) << log().toStdString();
    EXPECT_EQ(messageWindows().size(), 1);
    TestSupport::takeScreenshot(QStringLiteral("board-keeps-late-text-told"));
    const QString logged = log();
    EXPECT_TRUE(logged.contains(QStringLiteral("could not be read from its file \"") + lateAsset +
                                QStringLiteral("\" (it is not there)")))
        << logged.toStdString();
    EXPECT_FALSE(logged.contains(QStringLiteral("comes back without it")));
    EXPECT_FALSE(logged.contains(QChar(0)));
    for (const QString& line : logged.split(u'\n'))
        EXPECT_FALSE(line.startsWith(QStringLiteral("2026-01-01"))) << line.toStdString();

    // A pin writes the board: the two entries go with it as they were.
    pinText(QStringLiteral("pinned meanwhile"));
    ASSERT_TRUE(waitUntil([&] { return stickers().size() == 4; }, timeoutMs)) << log().toStdString();
    EXPECT_EQ(stickers()[2].toObject(), QJsonDocument::fromJson(lateEntry).object());
    EXPECT_EQ(stickers()[3].toObject(), QJsonDocument::fromJson(forgedEntry).object());
    quit();

    ASSERT_TRUE(write(QStringLiteral("assets/") + lateAsset, late.toUtf8()));
    start();
    EXPECT_TRUE(log().contains(QStringLiteral("the board is restored: 3 stickers"))) << log().toStdString();
    // The forged name still waits (board.json keeps it below); it was told at
    // the first start, and each file is told once.
    TestSupport::takeScreenshot(QStringLiteral("board-keeps-late-text-back"));
    // Written again, the note is a sticker of the board like any other.
    pinText(QStringLiteral("pinned after the restart"));
    ASSERT_TRUE(waitUntil([&] { return stickers().size() == 5; }, timeoutMs)) << log().toStdString();
    EXPECT_EQ(stickers().at(2)["textAsset"].toString(), lateAsset);
    EXPECT_EQ(stickers()[4].toObject(), QJsonDocument::fromJson(forgedEntry).object());
    EXPECT_EQ(TestSupport::readFile(file(QStringLiteral("assets/") + lateAsset)), late.toUtf8());
    quit();
}

TEST_F(BoardKeeps, APictureWhoseFileWasAwayAtOneStartIsBackAtTheNextStartAfterTheFileIs)
{
    // A picture pinned from a drive that is not mounted at the first start,
    // and a write of the last run killed before its rename.
    const QString drive = QFileInfo(board()).absolutePath() + QStringLiteral("/../../drive");
    const QString picture = QDir::cleanPath(drive + QStringLiteral("/harbour at dusk.png"));
    const QByteArray away = QStringLiteral(R"({"kind": "image", "path": %1, "title": "harbour at dusk", )"
                                           R"("baseSize": {"width": 137, "height": 91}, "frame": {"x": 420, )"
                                           R"("y": 360, "width": 137, "height": 91}, "opacity": 1})")
                                .arg(u'"' + picture + u'"')
                                .toUtf8();
    const QByteArray here = R"({"kind": "text", "text": "already here",)"
                            R"( "frame": {"x": 100, "y": 500, "width": 200, "height": 90}, "opacity": 1})";
    ASSERT_TRUE(write(QStringLiteral("board.json"), R"({"version": 1, "stickers": [)" + here + ", " + away + "]}"));
    ASSERT_TRUE(write(QStringLiteral(".board.json.Q1w2E3"), R"({"version": 1, "stic)"));
    const auto pictureWindows = [&] {
        return QString::fromUtf8(
                   run(QStringLiteral("xdotool"), {"search", "--onlyvisible", "--name", "^harbour at dusk"}).out)
            .split(u'\n', Qt::SkipEmptyParts);
    };

    start();
    EXPECT_TRUE(log().contains(QStringLiteral("the board is restored: 1 stickers"))) << log().toStdString();
    EXPECT_FALSE(QFileInfo::exists(file(QStringLiteral(".board.json.Q1w2E3"))));
    // Told once, naming the file.
    ASSERT_TRUE(waitUntil([&] { return !messageWindows().isEmpty(); }, timeoutMs)) << log().toStdString();
    EXPECT_EQ(messageWindows().size(), 1);
    TestSupport::takeScreenshot(QStringLiteral("board-keeps-picture-away-told"));
    EXPECT_TRUE(log().contains(QStringLiteral("the file \"") + picture + QStringLiteral("\" of a sticker")))
        << log().toStdString();
    EXPECT_TRUE(pictureWindows().isEmpty());
    // A pin writes the board: the entry goes with it as it was.
    pinText(QStringLiteral("pinned meanwhile"));
    ASSERT_TRUE(waitUntil([&] { return stickers().size() == 3; }, timeoutMs)) << log().toStdString();
    EXPECT_EQ(stickers()[2].toObject(), QJsonDocument::fromJson(away).object());
    quit();

    // The drive is there: an ImageMagick picture of an odd size.
    ASSERT_TRUE(QDir().mkpath(drive));
    ASSERT_EQ(run(QStringLiteral("convert"), {"-size", "137x91", "gradient:#f4a259-#3b1f5e", "-fill", "#fff3b0",
                                              "-draw", "circle 100,30 112,30", picture})
                  .exitCode,
              0);
    start();
    EXPECT_TRUE(log().contains(QStringLiteral("the board is restored: 3 stickers"))) << log().toStdString();
    QStringList shown;
    ASSERT_TRUE(waitUntil([&] { return (shown = pictureWindows()).size() == 1; }, timeoutMs)) << log().toStdString();
    const StickerScenarios::WindowInfo window = StickerScenarios::windowInfo(shown[0].toUInt());
    EXPECT_EQ(window.geometry.size(), QSize(137, 91));
    TestSupport::takeScreenshot(QStringLiteral("board-keeps-picture-back"));
    EXPECT_EQ(messageWindows().size(), 0) << "nothing waits any more";
    quit();
    EXPECT_EQ(stickers().size(), 3);
    EXPECT_EQ(stickers()[2].toObject()["path"].toString(), picture);
}

TEST_F(BoardKeeps, ASecondNoteOfTwoHundredMegabytesComesBackAsACardAtEachStart)
{
    // Two stickers of one note: together past what a start reads of texts.
    const QString name = sparseNote(noteBytes);
    QByteArray entries;
    for (const char* x : {"300", "700"})
        entries += QByteArray(entries.isEmpty() ? "" : ", ") + R"({"kind": "text", "textAsset": ")" + name.toUtf8() +
                   R"(", "title": "a long note", "frame": {"x": )" + x +
                   R"(, "y": 500, "width": 260, "height": 160}, "opacity": 1})";
    ASSERT_TRUE(write(QStringLiteral("board.json"), R"({"version": 1, "stickers": [)" + entries + "]}"));
    // The program's visible windows where the second sticker's frame puts them.
    const auto atSecond = [&] { return windowsAt(QRect(700, 500, 260, 160)); };
    for (int again = 0; again < 2; ++again) {
        start();
        EXPECT_TRUE(log().contains(QStringLiteral("the board is restored: 2 stickers"))) << log().toStdString();
        ASSERT_TRUE(waitUntil([&] { return atSecond().size() == 1; }, timeoutMs)) << log().toStdString();
        // Drawn: its title and lines are dark on a light card.
        EXPECT_TRUE(waitUntil(
            [&] {
                QImage shown;
                const QList<quint32> found = atSecond();
                if (found.isEmpty() ||
                    !shown.loadFromData(
                        run(QStringLiteral("import"), {"-window", StickerScenarios::hex(found[0]), "png:-"}).out,
                        "PNG"))
                    return false;
                int dark = 0;
                for (int y = 0; y < shown.height(); ++y)
                    for (int x = 0; x < shown.width(); ++x)
                        dark += qGray(shown.pixel(x, y)) < 128 ? 1 : 0;
                return dark > 100;
            },
            timeoutMs));
        if (again == 0)
            TestSupport::takeScreenshot(QStringLiteral("board-keeps-note-past-the-budget-as-a-card"));
        quit();
        ASSERT_EQ(stickers().size(), 2);
        EXPECT_EQ(stickers().at(1)["textAsset"].toString(), name);
        EXPECT_FALSE(stickers().at(1).toObject().contains("text")) << "still in its file alone";
    }
}

// A card is a note like any other: the history holds it as on the desk, and
// once Close All closed it, its text is still there for the history to bring
// the note back, whole, at its place.
TEST_F(BoardKeeps, ACardClosedWithTheHistoryOnComesBackFromTheHistory)
{
    // A note read at the start, then one past what a start reads: a card.
    const QString read = sparseNote(noteBytes);
    const QString card = sparseNote(qint64(70) * 1000 * 1000, "Harbour log\nleft in its file\n");
    QByteArray entries;
    for (const QString& name : {read, card})
        entries += QByteArray(entries.isEmpty() ? "" : ", ") + R"({"kind": "text", "textAsset": ")" + name.toUtf8() +
                   R"(", "frame": {"x": )" + (name == read ? "300" : "700") +
                   R"(, "y": 500, "width": 260, "height": 160}, "opacity": 1})";
    ASSERT_TRUE(write(QStringLiteral("board.json"), R"({"version": 1, "stickers": [)" + entries + "]}"));
    const QRect cardFrame(700, 500, 260, 160);
    const auto cardEntry = [&] {
        for (const QJsonValue& entry : historyEntries())
            if (entry["record"]["textAsset"].toString() == card)
                return entry.toObject();
        return QJsonObject();
    };

    start();
    ASSERT_TRUE(waitUntil([&] { return windowsAt(cardFrame).size() == 1; }, timeoutMs)) << log().toStdString();
    ASSERT_TRUE(waitUntil([&] { return !cardEntry().isEmpty(); }, timeoutMs)) << "the card is not in the history";
    EXPECT_FALSE(cardEntry().contains("closedAt"));
    // The main window of a first start lists the card titled by its text;
    // moved below the stickers to be seen.
    QStringList main;
    ASSERT_TRUE(waitUntil(
        [&] {
            main = QString::fromUtf8(
                       run(QStringLiteral("xdotool"), {"search", "--onlyvisible", "--name", "2 stickers$"}).out)
                       .split(u'\n', Qt::SkipEmptyParts);
            return main.size() == 1;
        },
        timeoutMs));
    ASSERT_EQ(run(QStringLiteral("xdotool"), {"windowmove", main[0], "250", "330"}).exitCode, 0);
    EXPECT_TRUE(
        waitUntil([&] { return StickerScenarios::windowInfo(main[0].toUInt()).geometry.top() >= 330; }, timeoutMs));
    TestSupport::takeScreenshot(QStringLiteral("board-keeps-card-listed-as-its-note"));

    action(QStringLiteral("closeAll"));
    ASSERT_TRUE(waitUntil([&] { return stickers().isEmpty() && cardEntry().contains("closedAt"); }, timeoutMs))
        << log().toStdString();
    EXPECT_TRUE(windowsAt(cardFrame).isEmpty());
    EXPECT_TRUE(assets().contains(card)) << "the card's text is gone";

    action(QStringLiteral("reopenAll"));
    ASSERT_TRUE(waitUntil(
        [&] {
            const QJsonArray saved = stickers();
            return std::any_of(saved.begin(), saved.end(),
                               [&](const QJsonValue& sticker) { return sticker["textAsset"].toString() == card; });
        },
        timeoutMs))
        << log().toStdString();
    ASSERT_TRUE(waitUntil([&] { return windowsAt(cardFrame).size() == 1; }, timeoutMs)) << "not back at its place";
    // The history's file follows the window after its save's short delay.
    EXPECT_TRUE(waitUntil([&] { return !cardEntry().contains("closedAt"); }, timeoutMs))
        << "still closed in the history";
    TestSupport::takeScreenshot(QStringLiteral("board-keeps-card-back-from-the-history"));
    quit();
}

TEST_F(BoardKeeps, ANoteOfTwoHundredMegabytesInItsFileComesBackWhileTheProgramAnswers)
{
    const QString name = sparseNote(noteBytes);
    ASSERT_TRUE(write(QStringLiteral("board.json"), R"({"version": 1, "stickers": [{"kind": "text", "textAsset": ")" +
                                                        name.toUtf8() +
                                                        R"(", "frame": {"x": 300, "y": 500, "width": 260, )"
                                                        R"("height": 160}, "opacity": 1}]})"));

    std::optional<DBusProbe> probe;
    start(&probe);
    EXPECT_TRUE(log().contains(QStringLiteral("the board is restored: 1 stickers"))) << log().toStdString();
    // The history keeps the note by the file it came from: nothing of it is
    // written again under another name.
    ASSERT_TRUE(waitUntil(
        [&] {
            return historyEntries().size() == 1 && historyEntries().at(0)["record"]["textAsset"].toString() == name;
        },
        timeoutMs))
        << log().toStdString();
    // The main window lists it, titled by the start of its one line.
    ASSERT_TRUE(waitUntil(
        [&] {
            return !run(QStringLiteral("xdotool"), {"search", "--onlyvisible", "--name", "1 sticker$"})
                        .out.trimmed()
                        .isEmpty();
        },
        timeoutMs));
    TestSupport::takeScreenshot(QStringLiteral("board-keeps-note-of-200-megabytes"));
    probe->stop();
    // How long it was held is the benchmark's to measure (LongNoteRestore);
    // here every call is answered, none waits out its timeout.
    std::printf("a note of 200 MB restored: %s\n", probe->summary().c_str());
    EXPECT_GT(probe->calls(), 0);
    EXPECT_LT(probe->longestMs(), 20000);
    quit();
    EXPECT_EQ(assets(), QStringList{name});
    EXPECT_EQ(QFileInfo(file(QStringLiteral("assets/") + name)).size(), noteBytes);
    EXPECT_EQ(stickers().size(), 1);

    // The next start finds the board and the history naming the file.
    std::optional<DBusProbe> again;
    start(&again);
    EXPECT_TRUE(log().contains(QStringLiteral("the board is restored: 1 stickers"))) << log().toStdString();
    again->stop();
    std::printf("restored again beside the history: %s\n", again->summary().c_str());
    EXPECT_LT(again->longestMs(), 20000);
    quit();
    EXPECT_EQ(assets(), QStringList{name});
    EXPECT_EQ(stickers().at(0)["textAsset"].toString(), name);
    EXPECT_EQ(historyEntries().size(), 1);
}

struct SetAsideCause {
    const char* name;
    // board.json, from the picture's record (without its closing brace) and a note's.
    std::function<QByteArray(const QByteArray& picture, const QByteArray& note)> board;
    // The name the copy aside begins with.
    QString keptAs;
};

void PrintTo(const SetAsideCause& cause, std::ostream* out)
{
    *out << cause.name;
}

class SetAsideBoard : public BoardKeeps, public ::testing::WithParamInterface<SetAsideCause> {};

TEST_P(SetAsideBoard, KeepsItsPictureThroughAPinAndARestartAndThePersonIsToldOnce)
{
    const SetAsideCause& cause = GetParam();
    const QByteArray png = TestSupport::filledPng({83, 47}, QColor(230, 160, 20));
    const QString picture = assetName(png, "png");
    ASSERT_TRUE(write(QStringLiteral("assets/") + picture, png));
    const QByteArray pictureRecord = R"({"kind": "image", "asset": ")" + picture.toUtf8() +
                                     R"(", "title": "kept picture", "baseSize": {"width": 83, "height": 47},)"
                                     R"( "frame": {"x": 200, "y": 400, "width": 83, "height": 47}, "opacity": 1)";
    const QByteArray note = R"({"kind": "text", "text": "the rest of the board",)"
                            R"( "frame": {"x": 500, "y": 400, "width": 200, "height": 90}, "opacity": 1})";
    ASSERT_TRUE(write(QStringLiteral("board.json"), cause.board(pictureRecord, note)));

    start();
    // Told once, in words, where the board is kept.
    ASSERT_TRUE(waitUntil([&] { return !messageWindows().isEmpty(); }, timeoutMs)) << log().toStdString();
    const QStringList kept = setAside();
    ASSERT_EQ(kept.size(), 1) << kept.join(u' ').toStdString();
    EXPECT_TRUE(kept[0].startsWith(cause.keptAs)) << kept[0].toStdString();
    TestSupport::takeScreenshot(QStringLiteral("board-keeps-set-aside-") + QString::fromLatin1(cause.name));
    EXPECT_EQ(messageWindows().size(), 1);
    pinText(QStringLiteral("pinned after the set-aside"));
    ASSERT_TRUE(waitUntil(
        [&] {
            for (const QJsonValue& sticker : stickers())
                if (sticker["text"].toString() == QStringLiteral("pinned after the set-aside"))
                    return true;
            return false;
        },
        timeoutMs))
        << log().toStdString();
    EXPECT_TRUE(assets().contains(picture));
    quit();

    // A picture that nothing names: collection deletes it once it runs.
    const QByteArray stray = TestSupport::filledPng({5, 5}, Qt::black);
    ASSERT_TRUE(write(QStringLiteral("assets/") + assetName(stray, "png"), stray));
    start();
    pinText(QStringLiteral("pinned after the restart"));
    ASSERT_TRUE(waitUntil([&] { return !assets().contains(assetName(stray, "png")); }, timeoutMs))
        << log().toStdString();
    EXPECT_TRUE(assets().contains(picture)) << assets().join(u' ').toStdString();
    EXPECT_EQ(setAside(), kept);
    EXPECT_TRUE(messageWindows().isEmpty()) << "told once, not at every start";
    quit();
}

const QByteArray deep = QByteArray(20, '[') + QByteArray(20, ']');

INSTANTIATE_TEST_SUITE_P(
    BoardKeeps, SetAsideBoard,
    ::testing::Values(SetAsideCause{"CutInHalf",
                                    [](const QByteArray& picture, const QByteArray& note) -> QByteArray {
                                        const QByteArray whole =
                                            R"({"version": 1, "stickers": [)" + picture + "}, " + note + "]}";
                                        return whole.left(whole.size() - note.size() / 2 - 2);
                                    },
                                    QStringLiteral("board.json.corrupt-")},
                      SetAsideCause{"TooLarge",
                                    [](const QByteArray& picture, const QByteArray& note) -> QByteArray {
                                        return R"({"version": 1, "stickers": [)" + picture + "}, " + note +
                                               R"(], "pad": ")" + QByteArray(65 * 1024 * 1024, 'x') + "\"}";
                                    },
                                    QStringLiteral("board.json.too-large-")},
                      SetAsideCause{"TooDeep",
                                    [](const QByteArray& picture, const QByteArray& note) -> QByteArray {
                                        return R"({"version": 1, "stickers": [)" + picture + "}, " + note +
                                               R"(], "pad": )" + deep + "}";
                                    },
                                    QStringLiteral("board.json.too-large-")},
                      SetAsideCause{"NotJson",
                                    [](const QByteArray& picture, const QByteArray& note) -> QByteArray {
                                        return "\x89PNG not a board " + picture + note;
                                    },
                                    QStringLiteral("board.json.corrupt-")},
                      SetAsideCause{"OneEntryTooDeep",
                                    [](const QByteArray& picture, const QByteArray& note) -> QByteArray {
                                        return R"({"version": 1, "stickers": [)" + picture + R"(, "extra": )" + deep +
                                               "}, " + note + "]}";
                                    },
                                    QStringLiteral("board.json.unread-")}),
    [](const ::testing::TestParamInfo<SetAsideCause>& info) { return std::string(info.param.name); });

}  // namespace
