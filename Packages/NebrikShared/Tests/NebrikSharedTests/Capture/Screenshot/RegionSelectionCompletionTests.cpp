// What an overlay hands on for a chosen region, by mode: the picture it finds
// (frozen crop, pre-grabbed or captured window, trimmed), and the composition
// of several windows for the inline stage.
#include "NebrikShared/Capture/Screenshot/RegionSelectionCompletion.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace NebrikShared;
using Completion = RegionSelectionCompletion;
using Mode = Completion::Mode;
using Layer = CaptureComposition::Layer;

namespace {

const QSizeF view(320, 200);

// A frozen display whose pixels say where they are: red = x, green = y.
QImage frozenDisplay(double scale)
{
    QImage image(int(view.width() * scale), int(view.height() * scale), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x % 256, y % 256, 0));
    return image;
}

QImage filled(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

struct Harness {
    explicit Harness(Mode mode, double scale = 2) : completion(mode, view, scale)
    {
        completion.setFrozen(frozenDisplay(scale));
        Completion::Hooks h;
        h.toScreen = [](const QRectF& r) { return std::optional<QRectF>(r.translated(1000, 0)); };
        h.onTextCaptured = [this](const QString& text) { events << "text " + text; };
        h.onRegionTranslate = [this](const QImage& image, const QRectF& r) {
            images << image;
            rects << r;
            events << "translate";
        };
        h.onScrollRegion = [this](const QRectF& r, std::optional<uint32_t> w) {
            rects << r;
            events << QStringLiteral("scroll %1").arg(w ? int(*w) : -1);
        };
        h.onCancel = [this] { events << "cancel"; };
        h.beginAnnotation = [this](const QRectF& r, const QImage& image) {
            rects << r;
            images << image;
            events << "annotate";
        };
        h.beginRecordArming = [this](const QRectF& r, std::optional<uint32_t> w) {
            rects << r;
            events << QStringLiteral("arm %1").arg(w ? int(*w) : -1);
        };
        h.recognizeText = [this](const QImage&, std::function<void(std::optional<QString>)> done) {
            pendingText = std::move(done);
        };
        h.copyText = [this](const QString& text) { events << "copy " + text; };
        h.applyRegionChange = [this](const QRectF& from, const QRectF& to, const QImage& base) {
            changes << std::pair{from, to};
            images << base;
        };
        h.log = [this](const QString& line) { log << line; };
        completion.setHooks(h);
        completion.setPick([](std::optional<uint32_t> w) -> std::optional<WindowPick> {
            if (w == 7u)
                return WindowPick{7, QRectF(), QRectF(), 3};
            return std::nullopt;
        });
    }
    // On-demand captures answer when the test says.
    void captureOnDemand()
    {
        completion.setWindowCapture([this](uint32_t w, std::function<void(std::optional<QImage>)> done) {
            events << QStringLiteral("capture %1").arg(w);
            pendingCapture = std::move(done);
        });
    }

    Completion completion;
    QStringList events, log;
    QList<QImage> images;
    QList<QRectF> rects;
    QList<std::pair<QRectF, QRectF>> changes;
    std::function<void(std::optional<QString>)> pendingText;
    std::function<void(std::optional<QImage>)> pendingCapture;
};

TEST(RegionSelectionCompletion, EachPathOfTheImageResolution)
{
    std::optional<Layer> seen;
    QImage got;
    QRectF at;
    const auto delivery = [&](const QImage& image, const QRectF& r, const Layer& layer) {
        got = image;
        at = r;
        seen = layer;
    };
    const QRectF rect(10, 150, 20, 30);

    // No window: the frozen crop, y flipped (view y 150..180 is pixels 40..100 at scale 2).
    Harness h(Mode::translate);
    h.completion.resolveCaptureImage(rect, std::nullopt, delivery);
    EXPECT_EQ(got.size(), QSize(40, 60));
    EXPECT_EQ(got.pixel(0, 0), qRgb(20, 40, 0));
    EXPECT_EQ(seen, Layer::backdrop(got, rect));

    // A pre-grabbed window: its own picture at once, with its z.
    const QImage own = filled({40, 60}, Qt::blue);
    h.completion.preCapturedImages().insert(7, own);
    h.completion.resolveCaptureImage(rect, 7, delivery);
    EXPECT_EQ(got.cacheKey(), own.cacheKey());
    EXPECT_EQ(seen->z, 3);
    EXPECT_EQ(seen->id, 7u);

    // Captured on demand: nothing until it lands; untrimmed, sized by its pixels.
    Harness d(Mode::translate);
    d.captureOnDemand();
    seen.reset();
    d.completion.resolveCaptureImage(rect, 9, delivery);
    EXPECT_EQ(d.events, QStringList{"capture 9"});
    EXPECT_FALSE(seen);
    d.pendingCapture(filled({50, 80}, Qt::green));
    EXPECT_EQ(at, QRectF(10, 150, 25, 40));
    EXPECT_EQ(seen->z, 0);  // not a known pick

    // A failed capture falls back to the display's crop, still the window's.
    d.completion.resolveCaptureImage(rect, 7, delivery);
    d.pendingCapture(std::nullopt);
    EXPECT_EQ(at, rect);
    EXPECT_EQ(seen->id, 7u);
    EXPECT_EQ(got.pixel(0, 0), qRgb(20, 40, 0));

    // No capture at all: the crop.
    Harness none(Mode::translate);
    none.completion.resolveCaptureImage(rect, 9, delivery);
    EXPECT_EQ(seen, Layer::backdrop(got, rect));

    // No frozen picture: nothing is delivered.
    Harness empty(Mode::translate);
    empty.completion.setFrozen(QImage());
    seen.reset();
    empty.completion.resolveCaptureImage(rect, std::nullopt, delivery);
    EXPECT_FALSE(seen);
}

TEST(RegionSelectionCompletion, LateCapturesOfAGoneOverlayDeliverNothing)
{
    std::function<void(std::optional<QImage>)> pending;
    bool delivered = false;
    {
        Completion completion(Mode::translate, view, 1);
        completion.setWindowCapture(
            [&](uint32_t, std::function<void(std::optional<QImage>)> done) { pending = std::move(done); });
        completion.resolveCaptureImage(QRectF(0, 0, 10, 10), 4,
                                       [&](const QImage&, const QRectF&, const Layer&) { delivered = true; });
    }
    pending(filled({10, 10}, Qt::red));
    EXPECT_FALSE(delivered);
}

struct TrimCase {
    const char* name;
    QRectF picked;
    bool sameObject;
    QRectF expected;
    bool logged;
};

class TrimmedDelivery : public ::testing::TestWithParam<TrimCase> {};

TEST_P(TrimmedDelivery, MovesOntoTheOpaqueContentOnlyWhenThePickIsUntrimmed)
{
    const TrimCase& c = GetParam();
    Harness h(Mode::annotate);
    // 100 × 80 points at scale 2 with a 20-pixel margin all round.
    const QImage window = filled({200, 160}, Qt::transparent);
    const QImage body = filled({160, 120}, Qt::red);
    h.completion.preCapturedImages().insert(5, window);
    h.completion.preCapturedTrims().insert(5, TrimmedWindowImage{body, QRect(20, 20, 160, 120)});
    const QImage given = c.sameObject ? window : window.copy();
    const auto [image, frame] = h.completion.trimmedWindowDelivery(given, c.picked, 5);
    EXPECT_EQ(frame, c.expected);
    EXPECT_EQ(image.cacheKey() == body.cacheKey(), c.sameObject);
    EXPECT_EQ(h.log.size(), c.logged ? 1 : 0);
    if (c.logged) {
        EXPECT_EQ(h.log[0], QStringLiteral("windowGrab trimmed transparent margin 200x160 \u2192 160x120 at 20,20"));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, TrimmedDelivery,
                         ::testing::Values(
                             // 10 points right and up, 20 narrower and lower.
                             TrimCase{.name = "theUntrimmedPickMovesOntoTheBody",
                                      .picked = QRectF(50, 50, 100, 80),
                                      .sameObject = true,
                                      .expected = QRectF(60, 60, 80, 60),
                                      .logged = true},
                             TrimCase{.name = "aPickAlreadyTightKeepsItsOrigin",
                                      .picked = QRectF(60, 60, 81, 59),
                                      .sameObject = true,
                                      .expected = QRectF(60, 60, 80, 60),
                                      .logged = true},
                             TrimCase{.name = "aFreshCaptureIsNeverTrimmed",
                                      .picked = QRectF(50, 50, 100, 80),
                                      .sameObject = false,
                                      .expected = QRectF(50, 50, 100, 80),
                                      .logged = false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RegionSelectionCompletion, ModesHandTheirResultOn)
{
    const QRectF rect(10, 10, 40, 30);
    Harness translate(Mode::translate);
    translate.completion.completeSelection(rect, std::nullopt);
    EXPECT_EQ(translate.events, QStringList{"translate"});
    EXPECT_EQ(translate.rects[0], QRectF(1010, 10, 40, 30));
    EXPECT_EQ(translate.images[0].size(), QSize(80, 60));
    // A second hand-off cancels.
    translate.completion.completeSelection(rect, std::nullopt);
    EXPECT_EQ(translate.events.last(), "cancel");

    Harness scroll(Mode::scrollCapture);
    scroll.completion.completeSelection(rect, 7);
    scroll.completion.commitSelection(rect);
    EXPECT_EQ(scroll.events, (QStringList{"scroll 7", "scroll -1"}));
    EXPECT_EQ(scroll.rects[0], QRectF(1010, 10, 40, 30));

    Harness record(Mode::record);
    record.completion.setFrozen(QImage());  // record needs no picture
    record.completion.completeSelection(rect, 7);
    EXPECT_EQ(record.events, QStringList{"arm 7"});

    Harness text(Mode::captureText);
    text.completion.completeSelection(rect, std::nullopt);
    text.completion.completeSelection(rect, std::nullopt);  // a second one is ignored
    ASSERT_TRUE(text.pendingText);
    text.pendingText(QStringLiteral("HELLO 42"));
    EXPECT_EQ(text.events, (QStringList{"copy HELLO 42", "text HELLO 42"}));

    Harness nothing(Mode::captureText);
    nothing.completion.completeSelection(rect, std::nullopt);
    nothing.pendingText(std::nullopt);
    EXPECT_EQ(nothing.events, QStringList{"text "});  // the clipboard is not touched

    Harness annotate(Mode::annotate);
    annotate.completion.preCapturedImages().insert(7, filled({40, 60}, Qt::blue));
    annotate.completion.completeSelection(rect, 7);
    EXPECT_EQ(annotate.events, QStringList{"annotate"});
    EXPECT_EQ(annotate.rects[0], QRectF(10, 10, 20, 30));
    ASSERT_EQ(annotate.completion.composition().layers.size(), 1);
    EXPECT_EQ(annotate.completion.composition().layers[0].id, 7u);
}

TEST(RegionSelectionCompletion, WindowsAreAddedOnceAndRemovedBackToTheBackdrop)
{
    Harness h(Mode::annotate, 1);
    const QRectF committed(10, 10, 50, 50);
    const QImage backdrop = filled({50, 50}, Qt::gray);
    h.completion.setComposition(CaptureComposition(Layer::backdrop(backdrop, committed)));
    h.completion.preCapturedImages().insert(1, filled({40, 40}, Qt::red));
    h.completion.preCapturedImages().insert(2, filled({30, 30}, Qt::blue));

    h.completion.appendWindow(WindowPick{1, QRectF(100, 10, 40, 40), QRectF(100, 10, 40, 40), 1}, committed);
    EXPECT_EQ(h.changes.last(), (std::pair{committed, QRectF(10, 10, 130, 50)}));
    ASSERT_TRUE(h.completion.compositeBase());
    const int changes = int(h.changes.size());
    h.completion.appendWindow(WindowPick{1, QRectF(100, 10, 40, 40), QRectF(100, 10, 40, 40), 1}, committed);
    EXPECT_EQ(h.changes.size(), changes);  // once only

    const QRectF region(10, 10, 130, 50);
    h.completion.appendWindow(WindowPick{2, QRectF(150, 100, 30, 30), QRectF(150, 100, 30, 30), 0}, region);
    EXPECT_EQ(h.completion.composition().layers.size(), 3);
    // The later window on top of the picture: blue at its spot.
    const QImage composite = h.images.last();
    EXPECT_EQ(composite.size(), QSize(170, 120));
    EXPECT_EQ(composite.pixel(150, 5), QColor(Qt::blue).rgb());

    // Removing one leaves the backdrop and the other, the region their union.
    EXPECT_TRUE(h.completion.removeWindow(1, QRectF(10, 10, 170, 120)));
    EXPECT_EQ(h.changes.last().second, QRectF(10, 10, 170, 120));
    EXPECT_TRUE(h.completion.removeWindow(2, QRectF(10, 10, 170, 120)));
    EXPECT_EQ(h.changes.last().second, committed);
    EXPECT_FALSE(h.completion.compositeBase());
    EXPECT_FALSE(h.completion.composition().hasRemovableWindows());
    EXPECT_FALSE(h.completion.removeWindow(2, committed));
}

}  // namespace
