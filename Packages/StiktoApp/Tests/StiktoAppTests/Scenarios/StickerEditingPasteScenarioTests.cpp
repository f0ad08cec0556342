// A hostile paste into the editor on a sticker: another program offers a text
// element of 10 MB as element JSON on the clipboard. Pasted onto the picture it
// inserts nothing; pasted into a text being typed it is cut to what the text
// field takes. The editor keeps answering throughout (its main thread, asked
// over D-Bus, is never held up for a second), and the sticker's picture is as
// it was once the edit is dropped.
#include "NebrikAnnotation/AnnotationElement.h"
#include "Scenarios/Responsiveness.h"
#include "Scenarios/StickerEditingScenario.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QUuid>
#include <cstdio>

using namespace StickerEditing;

namespace {

// Puts the file on the clipboard as text and waits until xclip owns it.
bool offerText(const QString& file)
{
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"), {"-selection", "clipboard", "-i", file});
    if (!xclip.waitForFinished(20000))
        return false;
    return waitUntil(
        [] {
            const auto targets = run(QStringLiteral("xclip"), {"-selection", "clipboard", "-o", "-t", "TARGETS"});
            return targets.finished && targets.out.split('\n').contains("UTF8_STRING");
        },
        20000);
}

}  // namespace

TEST_F(StickerEditingScenario, ATenMegabyteElementPastedIsRefusedOrCutAndTheEditorKeepsAnswering)
{
    using namespace NebrikAnnotation;
    QString words;
    while (words.size() < 10'000'000)
        words += QStringLiteral("hostile ");
    const AnnotationElement hostile{QUuid::createUuid(), AnnotationKind::text(words), Geometry::point(QPointF(20, 20)),
                                    AnnotationStyle::defaults()};
    const QString json = m_home.path() + QStringLiteral("/element.json");
    ASSERT_TRUE(
        TestSupport::writeFile(json, QJsonDocument(QJsonArray{hostile.toJson()}).toJson(QJsonDocument::Compact)));

    QRect frame;
    pinWhiteAndEdit(frame);
    ASSERT_TRUE(offerText(json));
    StiktoScenarios::DBusProbe probe;

    // Onto the picture: nothing is inserted, and the next key acts at once.
    key(QStringLiteral("ctrl+v"));
    drawRectangle(frame);
    const QPoint edge = frame.topLeft() + QPoint(100, 150);
    ASSERT_TRUE(waitUntil([&] { return showsRedNear(edge); }, 20000))
        << TestSupport::takeScreenshot(QStringLiteral("sticker-editing-hostile-paste")).toStdString();
    key(QStringLiteral("ctrl+z"));
    EXPECT_TRUE(waitUntil([&] { return !showsRedNear(edge); }, 20000));

    // Into a text being typed: cut to what the field takes, drawn in red.
    key(QStringLiteral("t"));
    click(frame.topLeft() + QPoint(40, 60));
    key(QStringLiteral("ctrl+v"));
    const QPoint typed = frame.topLeft() + QPoint(60, 80);
    EXPECT_TRUE(waitUntil([&] { return showsRedNear(typed); }, 20000))
        << TestSupport::takeScreenshot(QStringLiteral("sticker-editing-hostile-text")).toStdString();
    TestSupport::takeScreenshot(QStringLiteral("sticker-editing-hostile-text"));
    // Dropped, and the edit left: the sticker shows its picture as it was.
    key(QStringLiteral("Escape"));
    EXPECT_TRUE(waitUntil([&] { return !showsRedNear(typed); }, 20000));
    // Then one Escape ends the edit, or two when the first lets go of a selection.
    bool gone = false;
    for (int i = 0; i < 2 && !gone; ++i) {
        key(QStringLiteral("Escape"));
        gone = waitUntil([&] { return editingWindowsGone(); }, 10000);
    }
    EXPECT_TRUE(gone) << log().toStdString();
    probe.stop();
    std::printf("hostile paste: %s\n", probe.summary().c_str());
    EXPECT_LT(probe.longestHeldMs(), 1000);
    EXPECT_GT(probe.calls(), 5);

    ASSERT_EQ(stickerWindows().size(), 1);
    clearClipboard();
    key(QStringLiteral("ctrl+c"));
    const QImage picture = clipboardPicture();
    ASSERT_EQ(picture.size(), QSize(400, 300));
    EXPECT_TRUE(allWhite(picture));
}
