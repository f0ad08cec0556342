// Hostile sizes from outside, on the test desktop, while D-Bus is asked again
// and again whether the program still answers: a board.json of gigabytes
// (sparse), one of 200 MB made to swell in memory under a limit on the address
// space, a board of 500 picture stickers, hundreds of image files and 500
// stikto://pin?text= URLs in one Open call each, clipboard offers of tens of megabytes, and notes of one line of one
// and of ten megabytes and of ten megabytes in short lines. Each case keeps the
// longest unanswered call and the program's peak memory (VmHWM) under a bound
// that a frozen or unbounded program misses by far.
#include "Scenarios/Responsiveness.h"
#include "Scenarios/RunningStikto.h"
#include "TestSupport/PngBytes.h"
#include "TestSupport/TestSupport.h"

#include <QCryptographicHash>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QProcess>
#include <QRandomGenerator>
#include <QUrl>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>
#include <ostream>
#include <sys/stat.h>

using StiktoScenarios::DBusProbe;
using StiktoScenarios::statusKiB;
using TestSupport::run;
using TestSupport::waitUntil;

namespace {

#ifdef STIKTO_SANITIZED
// A sanitized program runs several times slower, and its peak memory also holds
// AddressSanitizer's shadow, the red zones round every block and the freed
// blocks it keeps back to catch late uses (16 MiB of them here, see start()).
constexpr int slowdown = 3;
constexpr long peakBoundMiB = 2400;
#else
constexpr int slowdown = 1;
constexpr long peakBoundMiB = 1200;
#endif
constexpr int timeoutMs = 60000 * slowdown;
// The longest the main thread may keep a D-Bus call waiting, in ms. The goal
// is 100 ms; the bound leaves room for gdbus's own start and a loaded
// two-core machine, and a frozen program misses it by seconds.
constexpr double answerBoundMs = 1500 * slowdown;
// The longest hold while 500 notes are pinned in slices. Pinned all at once
// they held the main thread 3.6-5.2 s on a quiet machine and about 12 s on a
// loaded one; in slices 0.2-0.5 s quiet and 0.4 s with every core busy, the
// longest of it waiting for the X server to take the windows and their
// shadows. The bound leaves a loaded two-core machine room.
constexpr double burstBoundMs = 2500 * slowdown;

class HostileInputScenario : public StiktoScenarios::StiktoInItsHome {
protected:
    HostileInputScenario() : StiktoInItsHome(20000 * slowdown) {}

    bool write(const QString& name, const QByteArray& data) const
    {
        QDir().mkpath(QFileInfo(file(name)).absolutePath());
        return TestSupport::writeFile(file(name), data);
    }
    int savedStickers() const
    {
        return int(QJsonDocument::fromJson(TestSupport::readFile(file(QStringLiteral("board.json"))))
                       .object()
                       .value("stickers")
                       .toArray()
                       .size());
    }
    long peakMiB() const { return statusKiB(m_stikto.processId(), "VmHWM") / 1024; }

    // With a limit on the address space, as a small machine or a session's
    // memory limit gives: a program that swells past it dies.
    void startLimited(long kibibytes)
    {
        m_stikto.setProcessChannelMode(QProcess::ForwardedChannels);
        m_stikto.start(QStringLiteral("/bin/sh"),
                       {QStringLiteral("-c"), QStringLiteral("ulimit -v %1 && exec \"$0\"").arg(kibibytes),
                        TestSupport::stiktoExecutable()});
        ASSERT_TRUE(m_stikto.waitForStarted(5000));
    }
    void stop()
    {
        ::kill(pid_t(m_stikto.processId()), SIGTERM);
        ASSERT_TRUE(m_stikto.waitForFinished(20000 * slowdown));
        EXPECT_EQ(m_stikto.exitStatus(), QProcess::NormalExit);
    }
    // The program's visible windows named as it is (its messages).
    QStringList messageWindows() const
    {
        return QString::fromUtf8(run(QStringLiteral("xdotool"), {"search", "--onlyvisible", "--name", "^Stikto$"}).out)
            .split(u'\n', Qt::SkipEmptyParts);
    }

    void start()
    {
#ifdef STIKTO_SANITIZED
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        const QString options = environment.value(QStringLiteral("ASAN_OPTIONS"));
        environment.insert(QStringLiteral("ASAN_OPTIONS"),
                           (options.isEmpty() ? QString() : options + u':') + QStringLiteral("quarantine_size_mb=16"));
        m_stikto.setProcessEnvironment(environment);
#endif
        m_stikto.setProcessChannelMode(QProcess::ForwardedChannels);
        m_stikto.start(TestSupport::stiktoExecutable(), {});
        ASSERT_TRUE(m_stikto.waitForStarted(5000));
    }
    // Waits until the program has launched (a restore goes on after that).
    void waitForService()
    {
        ASSERT_TRUE(waitUntil([&] { return log().contains(QStringLiteral("launch complete in ")); }, timeoutMs))
            << log().toStdString();
    }
    void open(const QStringList& uris)
    {
        QStringList quoted;
        for (const QString& uri : uris)
            quoted << u'\'' + uri + u'\'';
        const auto result =
            run(QStringLiteral("gdbus"),
                {"call", "--session", "--dest", "app.nebrik.stikto", "--object-path", "/app/nebrik/stikto", "--method",
                 "org.freedesktop.Application.Open", u'[' + quoted.join(u',') + u']', "{}"},
                timeoutMs);
        ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    }
};

TEST_F(HostileInputScenario, ABoardFileOfGigabytesIsRefusedByItsSizeAndKeptAsItIs)
{
    QDir().mkpath(board());
    const QString path = file(QStringLiteral("board.json"));
    {
        QFile sparse(path);
        ASSERT_TRUE(sparse.open(QIODevice::WriteOnly));
        ASSERT_TRUE(sparse.write("{\"version\": 1, \"stickers\": [") > 0);
        // A hole of two gigabytes: nothing on disk, everything to a reader.
        ASSERT_TRUE(sparse.resize(qint64(2) * 1024 * 1024 * 1024));
    }
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0600), 0);

    start();
    waitForService();
    DBusProbe probe;
    ASSERT_TRUE(
        waitUntil([&] { return log().contains(QStringLiteral("the board is restored: 0 stickers")); }, timeoutMs))
        << log().toStdString();
    probe.stop();
    const long peak = peakMiB();
    std::printf("sparse board: longest unanswered D-Bus call %.0f ms, peak %ld MiB\n", probe.longestMs(), peak);
    EXPECT_LT(probe.longestMs(), answerBoundMs);
    EXPECT_LT(peak, 300) << "the file was read";
    const QStringList kept = QDir(board()).entryList({QStringLiteral("board.json.too-large-*")}, QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(QFileInfo(file(kept[0])).size(), qint64(2) * 1024 * 1024 * 1024);
}

TEST_F(HostileInputScenario, ABoardThatSwellsInMemoryIsKeptAsideUnderAMemoryLimitAndTheNextStartIsClean)
{
#ifdef STIKTO_SANITIZED
    GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit allows";
#endif
    // 200 MB: an empty sticker list and one unknown key holding millions of
    // two-number arrays, which a reader building the whole tree takes
    // gigabytes for.
    QDir().mkpath(board());
    const QString path = file(QStringLiteral("board.json"));
    {
        QFile swollen(path);
        ASSERT_TRUE(swollen.open(QIODevice::WriteOnly));
        swollen.write(R"({"version":1,"stickers":[],"pad":[)");
        const QByteArray block = QByteArray("[0,0],").repeated(500000);
        while (swollen.size() < qint64(200) * 1024 * 1024)
            ASSERT_EQ(swollen.write(block), block.size());
        swollen.write("[0,0]]}");
    }
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0600), 0);
    const qint64 size = QFileInfo(path).size();

    startLimited(2000000);
    waitForService();
    DBusProbe probe;
    ASSERT_TRUE(
        waitUntil([&] { return log().contains(QStringLiteral("the board is restored: 0 stickers")); }, timeoutMs))
        << log().toStdString();
    ASSERT_TRUE(waitUntil([&] { return !messageWindows().isEmpty(); }, timeoutMs)) << "the person is told";
    // A few answers while the message is up, too.
    ASSERT_TRUE(waitUntil([&] { return probe.calls() >= 10; }, timeoutMs));
    probe.stop();
    std::printf("swollen board under a 2 GB limit: longest unanswered D-Bus call %.0f ms over %d calls, peak %ld MiB\n",
                probe.longestMs(), probe.calls(), peakMiB());
    EXPECT_GT(probe.calls(), 0);
    EXPECT_LT(probe.longestMs(), 1000.0);
    const QStringList kept = QDir(board()).entryList({QStringLiteral("board.json.*")}, QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(QFileInfo(file(kept[0])).size(), size) << "kept as it was";
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_EQ(messageWindows().size(), 1) << "told once";
    TestSupport::takeScreenshot(QStringLiteral("hostile-swollen-board"));
    stop();

    // The next start finds nothing to complain about.
    const qsizetype logged = log().size();
    startLimited(2000000);
    waitForService();
    ASSERT_TRUE(waitUntil(
        [&] { return log().mid(log().size() < logged ? 0 : logged).contains(QStringLiteral("the board is restored")); },
        timeoutMs))
        << log().toStdString();
    const QString second = log().size() < logged ? log() : log().mid(logged);
    EXPECT_FALSE(second.contains(QStringLiteral("cannot be used"))) << second.toStdString();
    EXPECT_EQ(QDir(board()).entryList({QStringLiteral("board.json.*")}, QDir::Files), kept);
    EXPECT_TRUE(messageWindows().isEmpty());
}

TEST_F(HostileInputScenario, FiveHundredPictureStickersAreRestoredWhileTheProgramKeepsAnswering)
{
    constexpr int count = 500;
    QJsonArray stickers;
    for (int i = 0; i < count; ++i) {
        const QByteArray picture =
            TestSupport::filledPng({320, 200}, QColor::fromHsv((i * 7) % 360, 40 + i % 200, 220));
        const QString asset =
            QString::fromLatin1(QCryptographicHash::hash(picture, QCryptographicHash::Sha256).toHex().left(32)) +
            QStringLiteral(".png");
        ASSERT_TRUE(write(QStringLiteral("assets/") + asset, picture));
        stickers.append(QJsonObject{
            {"kind", "image"},
            {"asset", asset},
            {"title", QStringLiteral("picture %1").arg(i)},
            {"baseSize", QJsonObject{{"width", 160}, {"height", 100}}},
            {"frame",
             QJsonObject{{"x", 40 + (i * 37) % 900}, {"y", 40 + (i * 23) % 500}, {"width", 160}, {"height", 100}}},
            {"opacity", 1}});
    }
    ASSERT_TRUE(write(QStringLiteral("board.json"),
                      QJsonDocument(QJsonObject{{"version", 1}, {"stickers", stickers}}).toJson()));
    ASSERT_EQ(::chmod(QFile::encodeName(file(QStringLiteral("board.json"))).constData(), 0600), 0);

    start();
    waitForService();
    DBusProbe probe;
    ASSERT_TRUE(waitUntil([&] { return log().contains(QStringLiteral("the board is restored: 500 stickers")); },
                          240000 * slowdown))
        << log().toStdString();
    probe.stop();
    const long peak = peakMiB();
    std::printf("500 picture stickers restored: %s, peak %ld MiB\n", probe.summary().c_str(), peak);
    EXPECT_GT(probe.calls(), 0);
    EXPECT_LT(probe.longestHeldMs(), answerBoundMs);
    EXPECT_LT(peak, peakBoundMiB);
}

TEST_F(HostileInputScenario, HundredsOfImageFilesInOneOpenCallArePinnedWhileTheProgramKeepsAnswering)
{
    const QString folder = m_home.path() + QStringLiteral("/pictures");
    QDir().mkpath(folder);
    QStringList uris;
    for (int i = 0; i < 300; ++i) {
        const QString path = folder + QStringLiteral("/picture-%1.png").arg(i);
        ASSERT_TRUE(
            TestSupport::writeFile(path, TestSupport::filledPng({640, 400}, QColor::fromHsv((i * 7) % 360, 160, 200))));
        uris << QUrl::fromLocalFile(path).toString();
    }
    start();
    waitForService();
    DBusProbe probe;
    open(uris);
    // As long as the 500 of a restore may take: on a busy machine each window's
    // creation waits on the X server, which waits for a CPU itself.
    ASSERT_TRUE(waitUntil([&] { return savedStickers() == 300; }, 240000 * slowdown)) << savedStickers() << " saved\n"
                                                                                      << log().toStdString();
    probe.stop();
    const long peak = peakMiB();
    std::printf("300 files in one Open: %s, peak %ld MiB\n", probe.summary().c_str(), peak);
    EXPECT_LT(probe.longestHeldMs(), answerBoundMs);
    EXPECT_LT(peak, peakBoundMiB);
}

TEST_F(HostileInputScenario, FiveHundredPinURLsInOneOpenCallArePinnedInOrderWhileTheProgramKeepsAnswering)
{
    // Short notes in several scripts, a few of them blank lines apart.
    constexpr int count = 500;
    const QStringList words{QStringLiteral("Einkäufe"), QStringLiteral("rendez-vous à 9 h"),
                            QStringLiteral("買い物リスト"), QStringLiteral("список\n\nдел")};
    QStringList texts, uris;
    for (int i = 0; i < count; ++i) {
        texts << QStringLiteral("%1 %2").arg(i, 3, 10, QChar(u'0')).arg(words[i % words.size()]);
        uris << QStringLiteral("stikto://pin?text=") + QString::fromLatin1(QUrl::toPercentEncoding(texts.last()));
    }
    start();
    waitForService();
    DBusProbe probe;
    open(uris);
    ASSERT_TRUE(waitUntil([&] { return savedStickers() == count; }, 240000 * slowdown)) << savedStickers() << " saved\n"
                                                                                        << log().toStdString();
    probe.stop();
    std::printf("%d pin URLs in one Open: %s, peak %ld MiB\n", count, probe.summary().c_str(), peakMiB());
    EXPECT_LT(probe.longestHeldMs(), burstBoundMs);
    const QJsonArray stickers = QJsonDocument::fromJson(TestSupport::readFile(file(QStringLiteral("board.json"))))
                                    .object()
                                    .value("stickers")
                                    .toArray();
    QStringList saved;
    for (const QJsonValue& sticker : stickers)
        saved << sticker.toObject().value("text").toString();
    EXPECT_EQ(saved, texts) << "every note, in the order sent";
    TestSupport::takeScreenshot(QStringLiteral("hostile-pin-url-burst"));
}

TEST_F(HostileInputScenario, LargeClipboardOffersArePinnedWhileTheProgramKeepsAnswering)
{
    // A picture of noise, about 27 MB as PNG, and a text of 24 MB, each
    // offered by xclip (incrementally: far larger than one X request).
    const QString picture = m_home.path() + QStringLiteral("/noise.png");
    {
        QImage noise(3000, 3000, QImage::Format_RGB32);
        QRandomGenerator random(29);
        for (int y = 0; y < noise.height(); ++y)
            random.fillRange(reinterpret_cast<quint32*>(noise.scanLine(y)), noise.width());
        ASSERT_TRUE(noise.save(picture, "PNG"));
        ASSERT_GT(QFileInfo(picture).size(), 20 * 1024 * 1024);
    }
    const QString text = m_home.path() + QStringLiteral("/long.txt");
    {
        QFile file(text);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        const QByteArray line = QByteArray("a line of a very long text offered on the clipboard\n").repeated(1000);
        while (file.size() < 24 * 1024 * 1024)
            ASSERT_EQ(file.write(line), line.size());
    }
    start();
    waitForService();
    const struct {
        const char* name;
        QString type;
        QString path;
    } offers[] = {{"picture", QStringLiteral("image/png"), picture}, {"text", QStringLiteral("text/plain"), text}};
    int pinned = 0;
    for (const auto& offer : offers) {
        SCOPED_TRACE(offer.name);
        const auto copied =
            run(QStringLiteral("xclip"), {"-selection", "clipboard", "-t", offer.type, "-i", offer.path});
        ASSERT_EQ(copied.exitCode, 0) << copied.err.toStdString();
        DBusProbe probe;
        open({QStringLiteral("stikto://clipboard")});
        ++pinned;
        ASSERT_TRUE(waitUntil([&] { return savedStickers() == pinned; }, timeoutMs)) << log().toStdString();
        probe.stop();
        const long peak = peakMiB();
        std::printf("clipboard %s: %s, peak %ld MiB\n", offer.name, probe.summary().c_str(), peak);
        // What the program held up by itself: a busy machine keeps the
        // program, the bus and the X server waiting for a CPU as well.
        EXPECT_LT(probe.longestHeldMs(), answerBoundMs);
        EXPECT_LT(peak, peakBoundMiB);
    }
    // The text was read no further than a sticker's text goes.
    EXPECT_LT(peakMiB(), peakBoundMiB);
    EXPECT_TRUE(log().contains(QStringLiteral("clipboard: text/plain read up to"))) << log().toStdString();
    TestSupport::takeScreenshot(QStringLiteral("hostile-clipboard-offers"));
}

struct LongNote {
    const char* name;
    qsizetype characters;
    // 0: one line.
    qsizetype lineLength;
    // The longest the main thread may hold a call, in ms.
    double heldBoundMs;
};

// Named in the test's name, not as its bytes.
void PrintTo(const LongNote& note, std::ostream* out)
{
    *out << note.name;
}

class LongNoteScenario : public HostileInputScenario, public ::testing::WithParamInterface<LongNote> {};

TEST_P(LongNoteScenario, IsShownWhileTheProgramKeepsAnswering)
{
    const LongNote& note = GetParam();
    // A hexadecimal blob, with no place at all where a line may break (not a
    // space, slash or plus in it) but the line breaks it is given, if any.
    QByteArray bytes(note.characters / 2, Qt::Uninitialized);
    QRandomGenerator random(41);
    for (char& byte : bytes)
        byte = char(random.bounded(256));
    const QString hex = QString::fromLatin1(bytes.toHex());
    QString text;
    if (note.lineLength > 0) {
        for (qsizetype at = 0; at < hex.size(); at += note.lineLength)
            text += QStringView(hex).sliced(at, std::min(note.lineLength, hex.size() - at)) + u'\n';
        text.chop(1);
    } else {
        text = hex;
    }
    start();
    waitForService();
    DBusProbe probe;
    // gdbus takes its arguments on the command line, which holds no argument
    // of a megabyte: the call goes from here, over the same session bus.
    const QDBusMessage call =
        StiktoScenarios::applicationCall(QStringLiteral("Open"),
                                         {QStringList{QStringLiteral("stikto://pin?text=") +
                                                      QString::fromLatin1(QUrl::toPercentEncoding(text))},
                                          QVariantMap()});
    const QDBusMessage answer = QDBusConnection::sessionBus().call(call, QDBus::Block, timeoutMs);
    ASSERT_NE(answer.type(), QDBusMessage::ErrorMessage) << answer.errorMessage().toStdString();
    ASSERT_TRUE(waitUntil([&] { return savedStickers() == 1; }, timeoutMs)) << log().toStdString();
    // Shown, and asked a few more times once it is.
    ASSERT_TRUE(waitUntil(
        [&] {
            return !run(QStringLiteral("xdotool"), {"search", "--onlyvisible", "--name", "^Note$"})
                        .out.trimmed()
                        .isEmpty();
        },
        timeoutMs));
    const int shownAt = probe.calls();
    ASSERT_TRUE(waitUntil([&] { return probe.calls() >= shownAt + 10; }, timeoutMs));
    probe.stop();
    std::printf("%s: %s, peak %ld MiB\n", note.name, probe.summary().c_str(), peakMiB());
    EXPECT_LT(probe.longestHeldMs(), note.heldBoundMs * slowdown);
    // The sticker keeps the whole text, whatever its card shows of it.
    const QJsonArray stickers = QJsonDocument::fromJson(TestSupport::readFile(file(QStringLiteral("board.json"))))
                                    .object()
                                    .value("stickers")
                                    .toArray();
    ASSERT_EQ(stickers.size(), 1);
    // In a file of its own beside the board.
    const QString asset = stickers[0].toObject().value("textAsset").toString();
    ASSERT_FALSE(asset.isEmpty());
    EXPECT_TRUE(TestSupport::readFile(file(QStringLiteral("assets/") + asset)) == text.toUtf8());
    TestSupport::takeScreenshot(QStringLiteral("hostile-long-note-") + QString::fromLatin1(note.name));
}

INSTANTIATE_TEST_SUITE_P(HostileInput, LongNoteScenario,
                         // A megabyte is answered within a second. Ten megabytes hold the
                         // main thread about 0.4 s on a quiet machine and 0.7 s with every
                         // core busy (laying the line out whole held it for minutes); the
                         // bound leaves a loaded machine room.
                         ::testing::Values(LongNote{"OneLineOfAMegabyte", 1024 * 1024, 0, 1000},
                                           LongNote{"OneLineOfTenMegabytes", 10 * 1024 * 1024, 0, 1500},
                                           // A hundred thousand lines, each an escaped line break in the URL.
                                           LongNote{"ManyLinesOfTenMegabytes", 10 * 1024 * 1024, 100, 1500}),
                         [](const ::testing::TestParamInfo<LongNote>& info) { return std::string(info.param.name); });

}  // namespace
