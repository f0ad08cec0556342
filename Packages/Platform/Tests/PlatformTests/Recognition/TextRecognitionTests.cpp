// Text and QR codes read from images the tests make themselves, through the
// recognition module.
#include "Platform/Recognition/TextRecognition.h"
#include "TestSupport/RecognitionFixtures.h"
#include "TestSupport/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QtGlobal>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <future>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

namespace TR = Platform::TextRecognition;
using TestSupport::RecognitionFixtures::lowerWords;
using TestSupport::RecognitionFixtures::TextLine;

TR::Request english()
{
    return TR::Request{{QStringLiteral("eng")}, true, {}};
}

QStringList lineWords(const QList<TR::Line>& lines)
{
    QStringList words;
    for (const TR::Line& line : lines)
        words << lowerWords(line.text);
    return words;
}

QImage load(const QString& path)
{
    QImage image(path);
    EXPECT_FALSE(image.isNull()) << path.toStdString();
    return image;
}

// Whether a library whose file name contains the text is mapped into this process.
bool isMapped(const char* name)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(name);
}

// Threads started by the recognition workers, which carry the workers' name
// ("text recognition", cut to 15 characters) as threads started by a thread do.
// Qt's own pool ("Thread (pooled)") converts large images for everyone.
int recognitionThreads()
{
    int count = 0;
    const QString tasks = QStringLiteral("/proc/self/task/");
    for (const QString& task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (TestSupport::readFile(tasks + task + QStringLiteral("/comm")).startsWith("text recognitio"))
            ++count;
    }
    return count;
}

class TextRecognition : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(TR::isAvailable()) << "the recognition module did not load"; }
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    QTemporaryDir dir;
};

TEST_F(TextRecognition, ReadsLinesInReadingOrderWithWordBoxesOnTheImage)
{
    const QList<TextLine> written{{"Quick brown foxes jump", {40, 70}},
                                  {"over seventeen lazy dogs", {40, 150}},
                                  {"Invoice number 4821", {40, 230}}};
    ASSERT_TRUE(TestSupport::RecognitionFixtures::renderText(path("lines.png"), {1000, 280}, written));
    const auto lines = TR::recognize(load(path("lines.png")), english());
    ASSERT_TRUE(lines.has_value());
    ASSERT_EQ(lines->size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(lowerWords(lines->at(i).text), lowerWords(written[i].text)) << i;
        QStringList words;
        for (const TR::Word& word : lines->at(i).words)
            words << word.text.toLower();
        EXPECT_EQ(words, lowerWords(written[i].text)) << i;
        // The line's box sits on its baseline and starts where the text starts.
        const QRectF box = lines->at(i).box;
        EXPECT_NEAR(box.left(), written[i].origin.x(), 8) << i;
        EXPECT_LT(box.top(), written[i].origin.y());
        EXPECT_GE(box.bottom(), written[i].origin.y() - 2);
        EXPECT_GT(lines->at(i).confidence, 0.5f);
        EXPECT_LE(lines->at(i).confidence, 1.0f);
        // Words lie inside their line, left to right.
        for (int w = 0; w < lines->at(i).words.size(); ++w) {
            EXPECT_TRUE(box.adjusted(-1, -1, 1, 1).contains(lines->at(i).words[w].box)) << i << " " << w;
            if (w > 0) {
                EXPECT_GT(lines->at(i).words[w].box.left(), lines->at(i).words[w - 1].box.right());
            }
        }
    }
}

TEST_F(TextRecognition, TransparentBackgroundReadsAsTextOnWhite)
{
    ASSERT_TRUE(TestSupport::RecognitionFixtures::renderText(path("clear.png"), {900, 120},
                                                             {{"Transparent labels stay readable", {30, 80}}}, 40,
                                                             QStringLiteral("none")));
    const QImage image = load(path("clear.png"));
    ASSERT_TRUE(image.hasAlphaChannel());
    ASSERT_EQ(image.pixelColor(2, 2).alpha(), 0);
    const auto lines = TR::recognize(image, english());
    ASSERT_TRUE(lines.has_value());
    EXPECT_EQ(lineWords(*lines), lowerWords(QStringLiteral("Transparent labels stay readable")));
}

TEST_F(TextRecognition, ImageOverTheLimitIsReadScaledDownWithBoxesOnTheOriginal)
{
    // 6000 px wide: read at 4096, reported in the original's pixels.
    ASSERT_TRUE(TestSupport::RecognitionFixtures::renderText(path("wide.png"), {6000, 400},
                                                             {{"Far right corner", {4400, 220}}}, 90));
    const QImage image = load(path("wide.png"));
    const auto lines = TR::recognize(image, english());
    ASSERT_TRUE(lines.has_value());
    ASSERT_EQ(lines->size(), 1);
    EXPECT_EQ(lowerWords(lines->first().text), lowerWords(QStringLiteral("Far right corner")));
    EXPECT_NEAR(lines->first().box.left(), 4400, 15);
    EXPECT_NEAR(lines->first().box.bottom(), 220, 30);
    EXPECT_LE(lines->first().box.right(), image.width());
}

TEST_F(TextRecognition, BlankImageHasNoLinesAndBadRequestsFail)
{
    QImage blank(640, 360, QImage::Format_RGB32);
    blank.fill(Qt::white);
    const auto lines = TR::recognize(blank, english());
    ASSERT_TRUE(lines.has_value());
    EXPECT_TRUE(lines->isEmpty());

    QImage tiny(1, 1, QImage::Format_RGB32);
    tiny.fill(Qt::white);
    const auto tinyLines = TR::recognize(tiny, english());
    ASSERT_TRUE(tinyLines.has_value());
    EXPECT_TRUE(tinyLines->isEmpty());

    EXPECT_FALSE(TR::recognize(QImage(), english()).has_value());
    EXPECT_FALSE(TR::recognize(blank, TR::Request{{}, true, {}}).has_value());
    // Data that is not there cannot be loaded.
    EXPECT_FALSE(TR::recognize(blank, TR::Request{{QStringLiteral("no_such_language")}, true, {}}).has_value());
    auto cancelled = std::make_shared<std::atomic<bool>>(true);
    EXPECT_FALSE(TR::recognize(blank, TR::Request{{QStringLiteral("eng")}, true, cancelled}).has_value());
}

TEST_F(TextRecognition, QRCodesAreReadExactlyAndBinaryOnesLeftOut)
{
    const QByteArray payload = "https://example.org/stikto?q=ünïcödé&x=1 ✓";
    ASSERT_TRUE(TestSupport::RecognitionFixtures::renderQRCode(path("text.png"), payload));
    QByteArray bytes;
    for (int i = 0; i < 64; ++i)
        bytes.append(char((i * 37 + 128) % 256));
    ASSERT_TRUE(TestSupport::RecognitionFixtures::renderQRCode(path("binary.png"), bytes, true));
    QImage canvas(900, 500, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    canvas.save(path("canvas.png"));
    ASSERT_TRUE(
        TestSupport::RecognitionFixtures::composite(path("canvas.png"), path("text.png"), {60, 80}, path("one.png")));
    ASSERT_TRUE(
        TestSupport::RecognitionFixtures::composite(path("one.png"), path("binary.png"), {500, 80}, path("both.png")));
    const QImage text = load(path("text.png"));

    const auto codes = TR::readQRCodes(load(path("both.png")));
    ASSERT_TRUE(codes.has_value());
    ASSERT_EQ(codes->size(), 1);
    EXPECT_EQ(codes->first().payload, QString::fromUtf8(payload));
    // The box is the code's, inside its quiet zone (four modules of six pixels).
    const QRectF expected(60 + 24, 80 + 24, text.width() - 48, text.height() - 48);
    EXPECT_NEAR(codes->first().box.left(), expected.left(), 6);
    EXPECT_NEAR(codes->first().box.top(), expected.top(), 6);
    EXPECT_NEAR(codes->first().box.right(), expected.right(), 6);
    EXPECT_NEAR(codes->first().box.bottom(), expected.bottom(), 6);

    const auto none = TR::readQRCodes(load(path("canvas.png")));
    ASSERT_TRUE(none.has_value());
    EXPECT_TRUE(none->isEmpty());
}

TEST_F(TextRecognition, QRCodesAreNotReadAsText)
{
    // Read as text, the modules of a code come out as lines of stray letters;
    // a code of binary data as much as one of text.
    ASSERT_TRUE(TestSupport::RecognitionFixtures::renderText(path("label.png"), {1100, 460},
                                                             {{"Scan the codes below", {40, 70}}}));
    ASSERT_TRUE(TestSupport::RecognitionFixtures::renderQRCode(path("text.png"), "https://example.org/a/long/path"));
    ASSERT_TRUE(
        TestSupport::RecognitionFixtures::renderQRCode(path("binary.png"), QByteArray("\x01\xfe\x7f\x80", 4), true));
    ASSERT_TRUE(
        TestSupport::RecognitionFixtures::composite(path("label.png"), path("text.png"), {60, 120}, path("one.png")));
    ASSERT_TRUE(
        TestSupport::RecognitionFixtures::composite(path("one.png"), path("binary.png"), {520, 120}, path("both.png")));
    const auto lines = TR::recognize(load(path("both.png")), english());
    ASSERT_TRUE(lines.has_value());
    EXPECT_EQ(lineWords(*lines), lowerWords(QStringLiteral("Scan the codes below")));
}

TEST_F(TextRecognition, MissingLanguagesAreLeftOutAndLoggedOnce)
{
    static QStringList messages;
    messages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& message) { messages.append(message); });
    const QStringList first = TR::dataNamesFor({"tlh-Logged", "en-US", "xx-Missing", "en-GB"});
    const QStringList second = TR::dataNamesFor({"xx-Missing", "tlh-Logged", "en"});
    qInstallMessageHandler(previous);

    EXPECT_EQ(first, QStringList{"eng"});
    EXPECT_EQ(second, QStringList{"eng"});
    EXPECT_EQ(messages.filter(QStringLiteral("tlh-Logged")).size(), 1) << messages.join('\n').toStdString();
    EXPECT_EQ(messages.filter(QStringLiteral("xx-Missing")).size(), 1) << messages.join('\n').toStdString();
    EXPECT_EQ(messages.size(), 2);
}

// These run in a fresh process of their own: what a process has loaded, and
// which threads it has, is the point.
class TextRecognitionProcessDeathTest : public TextRecognition {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(TextRecognitionProcessDeathTest, LibrariesLoadOnFirstUseOnly)
{
    EXPECT_EXIT(
        {
            bool ok = !isMapped("libtesseract") && !isMapped("libZXing") && !isMapped("stikto-recognition");
            QImage image(200, 80, QImage::Format_RGB32);
            image.fill(Qt::white);
            ok = ok && TR::recognize(image, english()).has_value();
            ok = ok && isMapped("libtesseract") && isMapped("libZXing") && isMapped("stikto-recognition");
            std::fprintf(stderr, "loaded as expected: %d\n", int(ok));
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "loaded as expected: 1");
}

TEST_F(TextRecognitionProcessDeathTest, RecognitionsRunOnTwoWorkersWithoutThreadsOfTheirOwn)
{
    EXPECT_EXIT(
        {
            bool ok = TestSupport::RecognitionFixtures::renderText(path("busy.png"), {1200, 300},
                                                                   {{"Several recognitions at once", {40, 90}},
                                                                    {"each on one core only", {40, 190}}});
            const QImage image(path("busy.png"));
            std::atomic<int> done{0};
            std::atomic<int> read{0};
            for (int i = 0; i < 4; ++i) {
                TR::start([&] {
                    const auto lines = TR::recognize(image, english());
                    if (lines && lines->size() == 2)
                        ++read;
                    ++done;
                });
            }
            ok = ok && TestSupport::waitUntil([&] { return done.load() == 4; }, 240000);
            std::fprintf(stderr, "read %d of 4 with %d threads of recognition\n", read.load(), recognitionThreads());
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "read 4 of 4 with 2 threads of recognition");
}

// The process ends while recognitions start on eight threads, half through the
// workers and half called directly, at moments from before the first engine is
// made to while engines read: nothing may still be inside tesseract when its
// static objects go (the crash, or the sanitizers' report, ends the process
// with another status). Any exit status but 0 fails.
TEST_F(TextRecognitionProcessDeathTest, ProcessEndsCleanlyWhileRecognitionsStartOnEightThreads)
{
    ASSERT_TRUE(TestSupport::RecognitionFixtures::renderText(path("ending.png"), {700, 160},
                                                             {{"Ending while reading", {40, 90}}}));
    // Each run is a process of its own: the sanitized run asks for many more
    // than the plain suite has time for.
    const int runs = qEnvironmentVariableIsSet("STIKTO_RECOGNITION_EXIT_RUNS")
                         ? std::max(1, qEnvironmentVariableIntValue("STIKTO_RECOGNITION_EXIT_RUNS"))
                         : 10;
    for (int run = 0; run < runs; ++run) {
        EXPECT_EXIT(
            {
                const QImage image(path("ending.png"));
                std::atomic<int> started{0};
                std::vector<std::thread> threads;
                // The starting threads stay until the process ends: what ends
                // is the process, not they (a thread still winding down while
                // the leak check stops every thread trips that check itself).
                std::promise<void> never;
                const std::shared_future<void> parked = never.get_future().share();
                for (int i = 0; i < 8; ++i) {
                    threads.emplace_back([&, i, parked] {
                        ++started;
                        if (i % 2 == 0)
                            TR::start([&] { (void)TR::recognize(image, english()); });
                        else
                            (void)TR::recognize(image, english());
                        parked.wait();
                    });
                }
                while (started.load() < 8)
                    std::this_thread::yield();
                std::this_thread::sleep_for(std::chrono::milliseconds(run % 10 * 25));
                std::fprintf(stderr, "ending run %d\n", run);
                std::exit(0);
            },
            ::testing::ExitedWithCode(0), "ending run");
    }
}

}  // namespace
