// The capture harness as the capture coordinator's host, driven over D-Bus
// with gdbus and looked at with xwininfo and xclip: files pinned next to its
// anchor window, a delayed capture counted down and cancelled, a full screen
// copied with its drop shadow and announced on a card, a region's text
// read, copied and toasted, and a card's translate opening the editor with
// the picture's words translated over it (read back with tesseract).
#include "CaptureHarnessProcess.h"
#include "CaptureScreenTools.h"
#include "RegionSessionScenario.h"
#include "TestSupport/ScreenText.h"

#include <QBuffer>
#include <QDir>
#include <QFont>
#include <QImage>
#include <QJsonArray>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace CaptureScenario;

namespace {

class CaptureCoordinatorScenario : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(monitors.ready);
        harness.start();
        ASSERT_TRUE(harness.waitForEvent(QStringLiteral("ready")));
    }
    QString start(const QString& mode, const QString& options = QStringLiteral("{}"))
    {
        const Call call = callHarness(QStringLiteral("Start"), {mode, options});
        EXPECT_TRUE(call.ok) << call.err.toStdString();
        return startedId(call);
    }
    QString picture(const char* name, QColor colour)
    {
        QImage image(120, 80, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = dir.filePath(QString::fromLatin1(name));
        EXPECT_TRUE(image.save(path));
        return path;
    }

    Monitors monitors{{QStringLiteral("1280x800+0+0")}};
    TestSupport::ScopedHome home;
    QTemporaryDir dir;
    Harness harness{home};
};

TEST_F(CaptureCoordinatorScenario, ThreeFilesCascadeAndTheHostHearsWhetherItsAnchorWasVisible)
{
    const QString files = QStringLiteral("{'paths': <['%1', '%2', '%3']>}")
                              .arg(picture("a.png", Qt::red), picture("b.png", Qt::green), picture("c.png", Qt::blue));
    const int before = harness.lineCount();
    const QString id = start(QStringLiteral("pin"), files);
    const std::optional<QJsonObject> done = harness.waitForResult(id, timeoutMs);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->value(QStringLiteral("result")).toString(), QStringLiteral("pinned"));
    const std::optional<QJsonObject> told = harness.waitForEvent(QStringLiteral("captureDidPin"), {}, before);
    ASSERT_TRUE(told);
    EXPECT_FALSE(told->value(QStringLiteral("visible")).toBool());

    const QList<QJsonObject> stickers = harness.events(QStringLiteral("sticker"));
    ASSERT_EQ(stickers.size(), 3);
    // 28 points apart, right and down, once each window has come to rest
    // (a window may be mapped before it is moved to its place).
    QList<QRect> frames;
    const bool cascaded = TestSupport::waitUntil(
        [&] {
            frames.clear();
            for (const QJsonObject& sticker : stickers)
                frames.append(
                    windowGeometry({QStringLiteral("-id"), sticker.value(QStringLiteral("window")).toString()})
                        .value_or(QRect()));
            return frames[0].width() > 1 && frames[1].topLeft() - frames[0].topLeft() == QPoint(28, 28) &&
                   frames[2].topLeft() - frames[1].topLeft() == QPoint(28, 28);
        },
        timeoutMs);
    EXPECT_TRUE(cascaded) << [&] {
        std::string text;
        for (const QRect& frame : frames)
            text += QStringLiteral("%1,%2 ").arg(frame.x()).arg(frame.y()).toStdString();
        return text;
    }();

    ASSERT_TRUE(
        harness.waitForResult(start(QStringLiteral("anchor"), QStringLiteral("{'visible': <true>}")), timeoutMs));
    const int second = harness.lineCount();
    ASSERT_TRUE(harness.waitForResult(start(QStringLiteral("pin"),
                                            QStringLiteral("{'paths': <['%1']>}").arg(picture("d.png", Qt::yellow))),
                                      timeoutMs));
    const std::optional<QJsonObject> visible = harness.waitForEvent(QStringLiteral("captureDidPin"), {}, second);
    ASSERT_TRUE(visible);
    EXPECT_TRUE(visible->value(QStringLiteral("visible")).toBool());
}

TEST_F(CaptureCoordinatorScenario, ADelayedCaptureCountsDownAndACancelLeavesNoOverlay)
{
    const QString counting = start(QStringLiteral("regionAfterDelay"), QStringLiteral("{'seconds': <5>}"));
    const std::optional<QJsonObject> delay = harness.waitForEvent(QStringLiteral("delay"));
    ASSERT_TRUE(delay);
    EXPECT_EQ(delay->value(QStringLiteral("seconds")).toInt(), 5);
    // A second delayed capture replaces the first.
    const QString replacing = start(QStringLiteral("regionAfterDelay"), QStringLiteral("{'seconds': <5>}"));
    const QString cancel = start(QStringLiteral("cancelDelay"));
    ASSERT_TRUE(harness.waitForResult(cancel, timeoutMs));
    const std::optional<QJsonObject> cancelled = harness.waitForResult(replacing, timeoutMs);
    ASSERT_TRUE(cancelled);
    EXPECT_EQ(cancelled->value(QStringLiteral("result")).toString(), QStringLiteral("cancelled"));
    const QList<QJsonObject> delays = harness.events(QStringLiteral("delay"));
    ASSERT_FALSE(delays.isEmpty());
    EXPECT_TRUE(delays.last().value(QStringLiteral("cancelled")).toBool());
    // Past the five seconds, no overlay followed either countdown.
    const std::optional<QJsonObject> overlay = harness.waitFor(
        [&](const QJsonObject& o) {
            return o.value(QStringLiteral("event")).toString() == QStringLiteral("shown") &&
                   (o.value(QStringLiteral("id")).toString() == counting ||
                    o.value(QStringLiteral("id")).toString() == replacing);
        },
        0, 7000);
    EXPECT_FALSE(overlay);
}

// Sessions on the region scenarios' two monitors.
class CaptureCoordinatorSessionScenario : public RegionSessionScenario {
protected:
    // Waits for a mapped window of the harness at least that large; its frame.
    std::optional<QRect> windowAtLeast(QSize size)
    {
        std::optional<QRect> found;
        TestSupport::waitUntil(
            [&] {
                for (const QString& window : visibleHarnessWindows()) {
                    const std::optional<QRect> frame = windowGeometry({QStringLiteral("-id"), window});
                    if (frame && frame->width() >= size.width() && frame->height() >= size.height()) {
                        found = frame;
                        return true;
                    }
                }
                return false;
            },
            timeoutMs);
        return found;
    }
    // Waits for a window whose WM_NAME is exactly `name`.
    bool windowNamed(const QString& name)
    {
        // xdotool matches a POSIX extended expression.
        QString pattern;
        for (const QChar c : name) {
            if (QStringLiteral(".[]()*+?{}|^$\\").contains(c))
                pattern += u'\\';
            pattern += c;
        }
        return TestSupport::waitUntil(
            [&] {
                const auto found = run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--name"),
                                                                   QStringLiteral("^%1$").arg(pattern)});
                return found.finished && found.exitCode == 0 && !found.out.trimmed().isEmpty();
            },
            timeoutMs);
    }
};

TEST_F(CaptureCoordinatorSessionScenario, AFullScreenCopyWithTheShadowGrowsByATransparentMarginAndGetsACard)
{
    launch({QStringLiteral("--default"), QStringLiteral("screenshotDropShadow=true")});
    moveTo({900, 500});
    const QString id = start(QStringLiteral("fullscreen"));
    const std::optional<QJsonObject> result = resultOf(id);
    ASSERT_TRUE(result);
    ASSERT_EQ(result->value(QStringLiteral("result")).toString(), QStringLiteral("clipboard"));
    // The monitor under the pointer is 640×800; the shadow's margin is added all round.
    const int width = result->value(QStringLiteral("width")).toInt();
    const int height = result->value(QStringLiteral("height")).toInt();
    EXPECT_GT(width, 640);
    EXPECT_GT(height, 800);
    const QImage copy(clipboardPng(dir.path(), QStringLiteral("shadowed.png")));
    ASSERT_EQ(copy.size(), QSize(width, height));
    EXPECT_EQ(copy.pixelColor(0, 0).alpha(), 0);
    EXPECT_EQ(copy.pixelColor(width - 1, height / 2).alpha(), 0);
    EXPECT_EQ(copy.pixelColor(width / 2, height / 2).alpha(), 255);

    const std::optional<QJsonObject> card = harness->waitFor([](const QJsonObject& o) {
        return o.value(QStringLiteral("event")).toString() == QStringLiteral("shown") &&
               o.value(QStringLiteral("what")).toString() == QStringLiteral("capture card");
    });
    ASSERT_TRUE(card);
    // On the monitor the picture came from.
    EXPECT_GE(rectOf(card->value(QStringLiteral("rect"))).left(), 640);
    EXPECT_FALSE(TestSupport::takeScreenshot(QStringLiteral("coordinator-fullscreen-shadow-card")).isEmpty());

    // Edit opens the editor on the capture as it was before its shadow.
    const std::optional<QJsonObject> content = harness->waitFor([](const QJsonObject& o) {
        return o.value(QStringLiteral("event")).toString() == QStringLiteral("card") &&
               o.value(QStringLiteral("action")).toString() == QStringLiteral("content");
    });
    ASSERT_TRUE(content);
    QStringList buttons;
    for (const QJsonValue& name : content->value(QStringLiteral("buttons")).toArray())
        buttons.append(name.toString());
    ASSERT_TRUE(buttons.contains(QStringLiteral("edit"))) << buttons.join(u' ').toStdString();
    const QString cardWindow = card->value(QStringLiteral("window")).toString();
    const QRect place = rectOf(card->value(QStringLiteral("rect")));
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] {
            return windowGeometry({QStringLiteral("-id"), cardWindow}) == place;
        },
        timeoutMs));
    moveTo(place.center());
    click(cardActionButton(place, int(buttons.indexOf(QStringLiteral("edit"))), int(buttons.size())));
    ASSERT_TRUE(harness->waitFor([](const QJsonObject& o) {
        return o.value(QStringLiteral("event")).toString() == QStringLiteral("card") &&
               o.value(QStringLiteral("action")).toString() == QStringLiteral("edit");
    }));
    EXPECT_TRUE(windowAtLeast({300, 300}));
    EXPECT_FALSE(TestSupport::takeScreenshot(QStringLiteral("coordinator-fullscreen-shadow-edit")).isEmpty());
}

TEST_F(CaptureCoordinatorSessionScenario, ARegionsTextIsCopiedAndToastedOrTheEmptyToastShows)
{
    const std::optional<QRect> body = showWords(QStringLiteral("PINE 17"));
    ASSERT_FALSE(body->isEmpty());
    launch({QStringLiteral("--default"), QStringLiteral("ocrRecognitionLanguages=[\"en-US\"]")});
    moveTo(body->center());

    const QString id = startShown(QStringLiteral("text"));
    drag(body->topLeft() + QPoint(6, 6), body->bottomRight() - QPoint(6, 6));
    ASSERT_TRUE(resultOf(id));
    EXPECT_TRUE(windowNamed(QStringLiteral("Text copied")));
    const auto clip =
        run(QStringLiteral("xclip"), {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")});
    EXPECT_EQ(QString::fromUtf8(clip.out).trimmed(), QStringLiteral("PINE 17"));

    // A blank stretch of the page has no text.
    const QString blank = startShown(QStringLiteral("text"));
    drag(body->topLeft() + QPoint(4, 4), body->topLeft() + QPoint(60, 30));
    ASSERT_TRUE(resultOf(blank));
    EXPECT_TRUE(windowNamed(QStringLiteral("No text found")));
}

TEST_F(CaptureCoordinatorSessionScenario, WithoutATranslationEngineTranslateOnlyToastsWhy)
{
    // No apertium on the PATH, and no cloud engine has a key.
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("bin"))));
    launch({}, {QStringLiteral("PATH=") + dir.filePath(QStringLiteral("bin"))});
    moveTo({300, 400});
    const QString id = start(QStringLiteral("translate"));
    const std::optional<QJsonObject> result = resultOf(id);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->value(QStringLiteral("result")).toString(), QStringLiteral("cancelled"));
    const std::optional<QJsonObject> toast = harness->waitForEvent(QStringLiteral("toast"));
    ASSERT_TRUE(toast);
    EXPECT_DOUBLE_EQ(toast->value(QStringLiteral("duration")).toDouble(), 2.4);
    EXPECT_TRUE(toast->value(QStringLiteral("text")).toString().contains(QStringLiteral("Apertium")))
        << toast->value(QStringLiteral("text")).toString().toStdString();
    EXPECT_TRUE(windowNamed(toast->value(QStringLiteral("text")).toString()));
    EXPECT_FALSE(TestSupport::takeScreenshot(QStringLiteral("coordinator-translate-unavailable")).isEmpty());
    // No session followed the toast.
    EXPECT_TRUE(harness->events(QStringLiteral("shown"), id).isEmpty());
}

TEST_F(CaptureCoordinatorSessionScenario, TheClipboardsPictureOpensTheEditorAndTextOnlyBeeps)
{
    launch();
    ASSERT_TRUE(visibleHarnessWindows().isEmpty());
    // Text on the clipboard: nothing to annotate, so no window and a cancelled end.
    TestSupport::run(QStringLiteral("xclip"),
                     {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-i")}, 10000,
                     "only words");
    const QString words = start(QStringLiteral("annotateClipboard"));
    const std::optional<QJsonObject> refused = resultOf(words);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->value(QStringLiteral("result")).toString(), QStringLiteral("cancelled"));
    EXPECT_TRUE(visibleHarnessWindows().isEmpty());

    QImage picture(320, 200, QImage::Format_RGB32);
    picture.fill(QColor(0x30, 0x90, 0x60));
    const QString path = dir.filePath(QStringLiteral("clip.png"));
    ASSERT_TRUE(picture.save(path));
    const auto copied =
        TestSupport::run(QStringLiteral("bash"),
                         {QStringLiteral("-c"),
                          QStringLiteral("xclip -selection clipboard -t image/png -i '%1' >/dev/null 2>&1").arg(path)});
    ASSERT_TRUE(copied.finished && copied.exitCode == 0);
    ASSERT_TRUE(TestSupport::waitUntil(
        [] {
            const auto r = TestSupport::run(QStringLiteral("xclip"),
                                            {QStringLiteral("-selection"), QStringLiteral("clipboard"),
                                             QStringLiteral("-t"), QStringLiteral("TARGETS"), QStringLiteral("-o")});
            return r.out.contains("image/png");
        },
        timeoutMs));
    start(QStringLiteral("annotateClipboard"));
    // The editor's sticker holds the picture at its size.
    EXPECT_TRUE(windowAtLeast({320, 200}));
    EXPECT_FALSE(TestSupport::takeScreenshot(QStringLiteral("coordinator-annotate-clipboard")).isEmpty());
}

// Puts a file on the clipboard as image/png (xclip serves it) and waits until it is offered.
bool offerPicture(const QString& path)
{
    const auto copied =
        TestSupport::run(QStringLiteral("bash"),
                         {QStringLiteral("-c"),
                          QStringLiteral("xclip -selection clipboard -t image/png -i '%1' >/dev/null 2>&1").arg(path)});
    if (!copied.finished || copied.exitCode != 0)
        return false;
    return TestSupport::waitUntil(
        [] {
            const auto r = TestSupport::run(QStringLiteral("xclip"),
                                            {QStringLiteral("-selection"), QStringLiteral("clipboard"),
                                             QStringLiteral("-t"), QStringLiteral("TARGETS"), QStringLiteral("-o")});
            return r.out.contains("image/png");
        },
        timeoutMs);
}

// A PNG of one pixel whose header claims 40000 × 40000: far more pixels
// than a picture may hold, in a few bytes.
QByteArray pixelBomb()
{
    QImage one(1, 1, QImage::Format_RGB32);
    one.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    one.save(&buffer, "PNG");
    const QByteArray side = QByteArray::fromHex("00009c40");
    png.replace(16, 4, side);
    png.replace(20, 4, side);
    quint32 crc = 0xFFFFFFFFu;
    for (int i = 12; i < 29; ++i) {
        crc ^= quint8(png[i]);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    crc = ~crc;
    for (int i = 0; i < 4; ++i)
        png[29 + i] = char((crc >> (24 - 8 * i)) & 0xFF);
    return png;
}

TEST_F(CaptureCoordinatorSessionScenario, AClipboardPictureItCannotEditIsNamedAndAHugeOneKeepsItsToolbarInSight)
{
    launch();
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* says;
    };
    const Case cases[] = {
        {"broken", QByteArray("\x89PNG\r\n\x1a\n but nothing more"), "could not be read"},
        {"too many pixels", pixelBomb(), "too large"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(".png"));
        ASSERT_TRUE(TestSupport::writeFile(path, c.bytes));
        ASSERT_TRUE(offerPicture(path));
        const int from = harness->lineCount();
        const QString id = start(QStringLiteral("annotateClipboard"));
        const std::optional<QJsonObject> refused = resultOf(id);
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->value(QStringLiteral("result")).toString(), QStringLiteral("cancelled"));
        const std::optional<QJsonObject> toast = harness->waitForEvent(QStringLiteral("toast"), {}, from);
        ASSERT_TRUE(toast);
        EXPECT_TRUE(toast->value(QStringLiteral("text")).toString().contains(QLatin1String(c.says)))
            << toast->value(QStringLiteral("text")).toString().toStdString();
    }

    // Larger than both monitors together, in one colour: the editor's toolbar
    // is on the screen and drawn over the sticker, never hidden under it.
    QImage huge(2600, 1700, QImage::Format_RGB32);
    huge.fill(QColor(255, 0, 255));
    const QString path = dir.filePath(QStringLiteral("huge.png"));
    ASSERT_TRUE(huge.save(path));
    ASSERT_TRUE(offerPicture(path));
    start(QStringLiteral("annotateClipboard"));
    std::optional<QRect> toolbar;
    const QRect screens(0, 0, 1280, 800);
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] {
            for (const QString& window : visibleHarnessWindows()) {
                const std::optional<QRect> frame = windowGeometry({QStringLiteral("-id"), window});
                if (frame && frame->width() >= 360 && frame->height() >= 40 && frame->height() < 200)
                    toolbar = frame;
            }
            return toolbar.has_value();
        },
        timeoutMs));
    // Its rows may be wider than one 640-px monitor; its height and middle are on the screen.
    EXPECT_TRUE(toolbar->top() >= screens.top() && toolbar->bottom() <= screens.bottom() &&
                screens.contains(toolbar->center()) && toolbar->left() >= screens.left())
        << toolbar->x() << "," << toolbar->y() << " " << toolbar->width() << "x" << toolbar->height();
    // Once it has faded in, the toolbar's middle shows the toolbar, not the picture.
    QColor middle;
    EXPECT_TRUE(TestSupport::waitUntil(
        [&] {
            const QImage shot(root("annotate-huge.png"));
            middle = shot.pixelColor(toolbar->center());
            return !(middle.red() > 200 && middle.green() < 60 && middle.blue() > 200);
        },
        timeoutMs))
        << middle.name().toStdString();
    EXPECT_FALSE(TestSupport::takeScreenshot(QStringLiteral("coordinator-annotate-huge-clipboard")).isEmpty());
}

TEST_F(CaptureCoordinatorSessionScenario, ACardsTranslateOpensTheEditorTranslatingThePicture)
{
    // Two Spanish sentences; the harness reads them as English words and translates into English.
    const QString path = dir.filePath(QStringLiteral("spanish.png"));
    showSpanishPicture(path);
    launch({QStringLiteral("--default"), QStringLiteral("ocrRecognitionLanguages=[\"en-US\"]"),
            QStringLiteral("--default"), QStringLiteral("translation.targetLanguage=\"en\"")});
    moveTo({300, 400});
    start(QStringLiteral("deliver"), QStringLiteral("{'path': <'%1'>, 'save': <false>}").arg(path));
    const std::optional<QJsonObject> card = harness->waitFor([](const QJsonObject& o) {
        return o.value(QStringLiteral("event")).toString() == QStringLiteral("shown") &&
               o.value(QStringLiteral("what")).toString() == QStringLiteral("capture card");
    });
    ASSERT_TRUE(card);
    const QString cardWindow = card->value(QStringLiteral("window")).toString();
    const QRect place = rectOf(card->value(QStringLiteral("rect")));
    // Once its text is read, the card offers copy-text and, with apertium's
    // Spanish to English installed, translate.
    const std::optional<QJsonObject> read = harness->waitFor([](const QJsonObject& o) {
        return o.value(QStringLiteral("event")).toString() == QStringLiteral("card") &&
               o.value(QStringLiteral("action")).toString() == QStringLiteral("content") &&
               o.value(QStringLiteral("buttons")).toArray().contains(QStringLiteral("copyText"));
    });
    ASSERT_TRUE(read);
    QStringList buttons;
    for (const QJsonValue& name : read->value(QStringLiteral("buttons")).toArray())
        buttons.append(name.toString());
    ASSERT_EQ(buttons, QStringList({QStringLiteral("copy"), QStringLiteral("copyText"), QStringLiteral("translate"),
                                    QStringLiteral("edit"), QStringLiteral("pin")}));
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] {
            return windowGeometry({QStringLiteral("-id"), cardWindow}) == place;
        },
        timeoutMs));
    moveTo(place.center());
    ASSERT_TRUE(waitForStillScreen(dir.path()));
    EXPECT_FALSE(TestSupport::takeScreenshot(QStringLiteral("coordinator-card-translate-hovered")).isEmpty());

    click(cardActionButton(place, int(buttons.indexOf(QStringLiteral("translate"))), int(buttons.size())));
    ASSERT_TRUE(harness->waitFor([](const QJsonObject& o) {
        return o.value(QStringLiteral("event")).toString() == QStringLiteral("card") &&
               o.value(QStringLiteral("action")).toString() == QStringLiteral("translate");
    }));
    // The card goes; the editor opens on the picture and lays the English over it.
    EXPECT_TRUE(TestSupport::waitUntil(
        [&] {
            const auto r = run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), cardWindow});
            return !r.out.contains("IsViewable");
        },
        timeoutMs));
    const std::optional<QRect> editor = windowAtLeast({560, 150});
    ASSERT_TRUE(editor);
    QString seen;
    EXPECT_TRUE(TestSupport::waitUntil(
        [&] {
            const QString grab = grabRoot(dir.path(), QStringLiteral("editor.png"));
            const QString cropped = dir.filePath(QStringLiteral("editor-crop.png"));
            run(QStringLiteral("convert"), {crop(grab, *editor), cropped});
            seen = QString::fromUtf8(TestSupport::readPicture(cropped).out);
            return seen.contains(QStringLiteral("dog"), Qt::CaseInsensitive);
        },
        timeoutMs))
        << seen.toStdString();
    EXPECT_FALSE(TestSupport::takeScreenshot(QStringLiteral("coordinator-card-translate-editor")).isEmpty());
}

}  // namespace
