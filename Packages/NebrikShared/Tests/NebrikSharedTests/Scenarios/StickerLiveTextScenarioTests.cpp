// Selecting the words of a pinned picture as a person does, from outside the
// program that holds it: a click gives the sticker the keyboard, "e" starts
// text selection, a drag with the pointer (xdotool) selects words, the copy key
// copies them and xclip reads them back.
#include "Scenarios/ScenarioDesktop.h"
#include "Scenarios/StickerHostProcess.h"
#include "TestSupport/RecognitionFixtures.h"
#include "TestSupport/TestSupport.h"

#include <QRect>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using StickerScenarios::activeWindow;
using StickerScenarios::windowInfo;
using TestSupport::run;
using TestSupport::waitUntil;
using TestSupport::RecognitionFixtures::lowerWords;

namespace {

constexpr int timeoutMs = 30000;
// Recognition on a machine busy with builds.
constexpr int recognitionTimeoutMs = 120000;

struct Word {
    QRect box;
    QString text;
};

void xdotool(const QStringList& args)
{
    const auto result = run(QStringLiteral("xdotool"), args, timeoutMs);
    ASSERT_EQ(result.exitCode, 0) << args.join(u' ').toStdString() << ": " << result.err.toStdString();
}

void moveTo(QPoint point)
{
    xdotool({"mousemove", "--sync", QString::number(point.x()), QString::number(point.y())});
}

QString clipboardText()
{
    const auto result = run(QStringLiteral("xclip"), {"-selection", "clipboard", "-o"});
    return result.finished && result.exitCode == 0 ? QString::fromUtf8(result.out) : QString();
}

// The host's "word X Y W H TEXT" lines up to its "ok".
QList<Word> liveTextWords(StickerScenarios::StickerHostProcess& host, const QString& id)
{
    static const QRegularExpression line(QStringLiteral("^word (-?\\d+) (-?\\d+) (\\d+) (\\d+) (.*)$"));
    host.send(QStringLiteral("live-text ") + id);
    QList<Word> words;
    for (;;) {
        const QString answer = host.reply(recognitionTimeoutMs);
        const auto match = line.match(answer);
        if (!match.hasMatch()) {
            EXPECT_EQ(answer, QStringLiteral("ok"));
            return words;
        }
        words.append({QRect(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt(),
                            match.captured(4).toInt()),
                      match.captured(5)});
    }
}

int indexOf(const QList<Word>& words, const QString& text)
{
    for (int i = 0; i < words.size(); ++i) {
        if (words[i].text.compare(text, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

}  // namespace

TEST(StickerLiveTextScenario, EThenADragAcrossTheWordsAndCommandCPutsThemOnTheClipboard)
{
    TestSupport::ScopedHome home;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("words.png"));
    ASSERT_TRUE(TestSupport::RecognitionFixtures::renderText(path, {760, 220},
                                                             {{"Quarterly report draft", {40, 80}},
                                                              {"Send comments by Monday", {40, 170}}}));
    moveTo({5, 795});
    StickerScenarios::StickerHostProcess host(timeoutMs);
    const StickerScenarios::Sticker sticker = host.pin("pin key " + path);

    // One click on the picture makes it the key window (two would close it).
    moveTo(windowInfo(sticker.window).geometry.center());
    xdotool({"click", "1"});
    ASSERT_TRUE(waitUntil([&] { return activeWindow() == sticker.window; }, timeoutMs));
    xdotool({"key", "e"});
    const QList<Word> words = liveTextWords(host, sticker.id);
    const int from = indexOf(words, QStringLiteral("report"));
    const int to = indexOf(words, QStringLiteral("comments"));
    ASSERT_GE(from, 0) << words.size();
    ASSERT_GE(to, 0) << words.size();

    // Something else on the clipboard first, so the copy shows.
    run(QStringLiteral("xclip"), {"-selection", "clipboard", "-i"}, timeoutMs, "before");
    const QPoint start = words[from].box.center();
    const QPoint end = words[to].box.center();
    const QRect before = windowInfo(sticker.window).geometry;
    moveTo(start);
    xdotool({"mousedown", "1"});
    for (int step = 1; step <= 4; ++step)
        moveTo(start + (end - start) * step / 4);
    xdotool({"mouseup", "1"});
    // The sticker stayed where it was: the drag selected.
    EXPECT_EQ(windowInfo(sticker.window).geometry, before);
    StickerScenarios::screenshot(QStringLiteral("sticker-live-text-selection"));
    xdotool({"key", "--clearmodifiers", "ctrl+c"});
    QString copied;
    ASSERT_TRUE(waitUntil(
        [&] {
            copied = clipboardText();
            return copied != QLatin1String("before") && !copied.isEmpty();
        },
        timeoutMs))
        << copied.toStdString();
    const QStringList lines = copied.split(u'\n');
    ASSERT_EQ(lines.size(), 2) << copied.toStdString();
    EXPECT_EQ(lowerWords(lines[0]), lowerWords(QStringLiteral("report draft")));
    EXPECT_EQ(lowerWords(lines[1]), lowerWords(QStringLiteral("Send comments")));

    // Escape ends the selection, not the sticker: Command-C copies the picture
    // again.
    xdotool({"key", "Escape"});
    xdotool({"key", "--clearmodifiers", "ctrl+c"});
    EXPECT_TRUE(waitUntil(
        [&] {
            return run(QStringLiteral("xclip"), {"-selection", "clipboard", "-o", "-t", "TARGETS"})
                .out.contains("image/png");
        },
        timeoutMs));
    EXPECT_TRUE(windowInfo(sticker.window).viewable);
}
