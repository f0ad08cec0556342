// Live Text as a person meets it on the desktop: an image with its words
// outlined, a drag across them with the pointer, the copy key, and the text in
// the clipboard as xclip reads it; a click on a QR code copies its payload. And
// the recognised text of "copy all text" arriving after something else was
// copied leaves the clipboard alone. The program is a small viewer of our own
// (stikto-live-text-viewer), driven with xdotool.
#include "TestSupport/RecognitionFixtures.h"
#include "TestSupport/TestSupport.h"

#include <QFile>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using TestSupport::run;
using TestSupport::waitUntil;
using TestSupport::RecognitionFixtures::lowerWords;

namespace {

// A recognition in three languages on a busy machine; within the two minutes a
// scenario test may take as a whole.
constexpr int kRecognitionTimeoutMs = 90000;

struct Item {
    QString kind;
    QRect rect;
    QString text;
};

QString viewerProgram()
{
    return TestSupport::binaryDir() + QStringLiteral("/Packages/NebrikShared/stikto-live-text-viewer");
}

QString clipboardText()
{
    const auto result = run(QStringLiteral("xclip"), {"-selection", "clipboard", "-o"});
    return result.finished && result.exitCode == 0 ? QString::fromUtf8(result.out) : QString();
}

void xdotool(const QStringList& args)
{
    const auto result = run(QStringLiteral("xdotool"), args, 20000);
    ASSERT_TRUE(result.finished && result.exitCode == 0)
        << args.join(' ').toStdString() << ": " << result.err.toStdString();
}

class LiveTextScenario : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QFile::exists(viewerProgram()));
        viewer.setProcessEnvironment([this] {
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            for (const QString& entry : home.environment())
                environment.insert(entry.section(QLatin1Char('='), 0, 0), entry.section(QLatin1Char('='), 1));
            return environment;
        }());
        viewer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    }
    void TearDown() override
    {
        viewer.kill();
        viewer.waitForFinished(5000);
    }
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    // Waits for a line of the viewer's output that starts with the prefix.
    bool waitForLine(const QString& prefix, int timeoutMs)
    {
        return waitUntil(
            [&] {
                output += QString::fromUtf8(viewer.readAllStandardOutput());
                return output.contains(QLatin1Char('\n') + prefix) || output.startsWith(prefix);
            },
            timeoutMs);
    }
    // Waits for "ready N" and the N item lines that follow it.
    bool waitForItems(int timeoutMs)
    {
        if (!waitForLine(QStringLiteral("ready"), timeoutMs))
            return false;
        static const QRegularExpression ready(QStringLiteral("^ready (\\d+)$"), QRegularExpression::MultilineOption);
        const qsizetype count = ready.match(output).captured(1).toInt();
        return waitUntil(
            [&] {
                output += QString::fromUtf8(viewer.readAllStandardOutput());
                return items().size() >= count;
            },
            timeoutMs);
    }
    QList<Item> items() const
    {
        QList<Item> found;
        static const QRegularExpression line(QStringLiteral("^item (word|code) (\\d+) (\\d+) (\\d+) (\\d+) (.*)$"),
                                             QRegularExpression::MultilineOption);
        for (auto it = line.globalMatch(output); it.hasNext();) {
            const auto match = it.next();
            found.append({match.captured(1),
                          QRect(match.captured(2).toInt(), match.captured(3).toInt(), match.captured(4).toInt(),
                                match.captured(5).toInt()),
                          match.captured(6)});
        }
        return found;
    }
    int indexOf(const QString& word) const
    {
        const QList<Item> all = items();
        for (int i = 0; i < all.size(); ++i) {
            if (all[i].text.compare(word, Qt::CaseInsensitive) == 0)
                return i;
        }
        return -1;
    }

    TestSupport::ScopedHome home;
    QTemporaryDir dir;
    QProcess viewer;
    QString output;
};

TEST_F(LiveTextScenario, DraggingAcrossWordsAndCopyingPutsThemOnTheClipboard)
{
    // A note with a QR code beside it, in the default recognition languages.
    ASSERT_TRUE(TestSupport::RecognitionFixtures::renderText(path("note.png"), {1000, 330},
                                                             {{"Meeting notes for Tuesday", {40, 80}},
                                                              {"Budget review moved to Friday", {40, 170}},
                                                              {"Bring the signed contract", {40, 260}}}));
    ASSERT_TRUE(TestSupport::RecognitionFixtures::renderQRCode(path("code.png"), "https://example.org/agenda?week=12",
                                                               false, 5));
    ASSERT_TRUE(
        TestSupport::RecognitionFixtures::composite(path("note.png"), path("code.png"), {740, 60}, path("image.png")));
    viewer.start(viewerProgram(), {path("image.png")});
    ASSERT_TRUE(viewer.waitForStarted(20000));
    ASSERT_TRUE(waitForItems(kRecognitionTimeoutMs)) << output.toStdString();
    const QList<Item> all = items();
    const int budget = indexOf(QStringLiteral("Budget"));
    const int signedWord = indexOf(QStringLiteral("signed"));
    ASSERT_GE(budget, 0) << output.toStdString();
    ASSERT_GE(signedWord, 0) << output.toStdString();
    ASSERT_EQ(all.last().kind, QStringLiteral("code")) << output.toStdString();
    EXPECT_EQ(all.last().text, QStringLiteral("https://example.org/agenda?week=12"));

    const auto search =
        run(QStringLiteral("xdotool"), {"search", "--sync", "--onlyvisible", "--name", "Live Text viewer"}, 30000);
    const QString window = QString::fromUtf8(search.out).section(QLatin1Char('\n'), 0, 0).trimmed();
    ASSERT_FALSE(window.isEmpty()) << search.err.toStdString();
    xdotool({"windowactivate", "--sync", window});

    // Press on "Budget", drag through the text to "signed", let go, copy.
    const QPoint from = all[budget].rect.center();
    const QPoint to = all[signedWord].rect.center();
    const auto moveTo = [&](const QPoint& point) {
        xdotool({"mousemove", "--window", window, "--sync", QString::number(point.x()), QString::number(point.y())});
    };
    moveTo(from);
    xdotool({"mousedown", "1"});
    for (int step = 1; step <= 4; ++step)
        moveTo(from + (to - from) * step / 4);
    xdotool({"mouseup", "1"});
    xdotool({"key", "--clearmodifiers", "ctrl+c"});
    QString copied;
    ASSERT_TRUE(waitUntil(
        [&] {
            copied = clipboardText();
            return !copied.isEmpty();
        },
        20000));
    const QStringList lines = copied.split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 2) << copied.toStdString();
    EXPECT_EQ(lowerWords(lines[0]), lowerWords(QStringLiteral("Budget review moved to Friday")));
    EXPECT_EQ(lowerWords(lines[1]), lowerWords(QStringLiteral("Bring the signed")));
    EXPECT_FALSE(TestSupport::takeScreenshot(QStringLiteral("live-text-selection")).isEmpty());

    // A click on the code takes it whole.
    moveTo(all.last().rect.center());
    xdotool({"click", "1"});
    xdotool({"key", "--clearmodifiers", "ctrl+c"});
    ASSERT_TRUE(
        waitUntil([&] { return clipboardText() == QStringLiteral("https://example.org/agenda?week=12"); }, 20000))
        << clipboardText().toStdString();
    EXPECT_FALSE(TestSupport::takeScreenshot(QStringLiteral("live-text-code")).isEmpty());
}

TEST_F(LiveTextScenario, RecognisedTextArrivingAfterAnotherCopyLeavesTheClipboardAlone)
{
    ASSERT_TRUE(TestSupport::RecognitionFixtures::renderText(path("receipt.png"), {900, 200},
                                                             {{"Total due 128.40", {40, 80}},
                                                              {"Thank you for shopping", {40, 160}}}));
    // Someone copies a line elsewhere while the receipt is still being read.
    viewer.start(viewerProgram(), {"--copy-all-text", path("receipt.png")});
    ASSERT_TRUE(viewer.waitForStarted(20000));
    ASSERT_TRUE(waitForLine(QStringLiteral("recognised"), kRecognitionTimeoutMs)) << output.toStdString();
    const auto copy = run(QStringLiteral("xclip"), {"-selection", "clipboard", "-i"}, 20000, "copied elsewhere");
    ASSERT_TRUE(copy.finished && copy.exitCode == 0);
    ASSERT_TRUE(waitForLine(QStringLiteral("pasteboard changed"), 30000)) << output.toStdString();
    viewer.write("release\n");
    ASSERT_TRUE(waitForLine(QStringLiteral("copy: "), 30000)) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("copy: pasteboardChanged"))) << output.toStdString();
    EXPECT_EQ(clipboardText(), QStringLiteral("copied elsewhere"));
    viewer.kill();
    viewer.waitForFinished(5000);

    // Left alone meanwhile, the text is copied.
    output.clear();
    viewer.start(viewerProgram(), {"--copy-all-text", path("receipt.png")});
    ASSERT_TRUE(viewer.waitForStarted(20000));
    ASSERT_TRUE(waitForLine(QStringLiteral("recognised"), kRecognitionTimeoutMs)) << output.toStdString();
    viewer.write("release\n");
    ASSERT_TRUE(waitForLine(QStringLiteral("copy: "), 30000)) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("copy: copied"))) << output.toStdString();
    const QStringList lines = clipboardText().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lowerWords(lines[0]), lowerWords(QStringLiteral("Total due 128.40")));
    EXPECT_EQ(lowerWords(lines[1]), lowerWords(QStringLiteral("Thank you for shopping")));
}

}  // namespace
