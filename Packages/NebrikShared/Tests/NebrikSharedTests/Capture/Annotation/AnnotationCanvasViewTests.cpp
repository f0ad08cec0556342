// What the canvas widget paints, grabbed offscreen with a recording editor;
// and that a drag's dirty-rectangle repaints leave no stale pixel.
#include "Capture/Annotation/RecordingAnnotationEditor.h"

#include "NebrikShared/Capture/Annotation/UI/AnnotationCanvasView.h"

#include "Platform/Concurrency/Scheduler.h"

#include "Platform/Pasteboard/Pasteboard.h"
#include "TestSupport/TestSupport.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace NebrikShared;
using namespace NebrikAnnotation;
using Testing::makeElement;
using Testing::RecordingAnnotationEditor;

namespace {

struct Canvas {
    RecordingAnnotationEditor editor;
    Platform::ManualScheduler scheduler;
    std::unique_ptr<AnnotationCanvasView> view;
    Canvas(QImage base, QSize viewSize)
    {
        editor.doc.base = std::move(base);
        AnnotationCanvasView::Services services;
        services.largestCursor = [] { return std::optional<QSize>(QSize(64, 64)); };
        services.pasteboard = &Platform::Pasteboard::general();
        view = std::make_unique<AnnotationCanvasView>(editor, scheduler, services);
        view->resize(viewSize);
        view->logic().mapping().setViewSize(viewSize);
        QPalette palette = view->palette();
        palette.setColor(QPalette::Window, QColor(40, 40, 40));
        palette.setColor(QPalette::Highlight, QColor(0, 120, 255));
        view->setPalette(palette);
    }
    QUuid add(AnnotationElement element)
    {
        editor.doc.elements.append(element);
        return element.id;
    }
    QImage grab() const { return view->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    // Paints only the region into an image that holds the earlier pass.
    void repaint(QImage& image, const QRegion& region) const
    {
        QPainter painter(&image);
        // The region's own place: render() puts the region's corner at the offset.
        view->render(&painter, region.boundingRect().topLeft(), region, QWidget::RenderFlags());
    }
};

QImage solid(QSize size, QColor color)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

// Keeps a copy for whoever looks at what the canvas showed.
void keep(const QImage& image, const QString& name)
{
    image.save(TestSupport::screenshotDir() + QStringLiteral("/canvas-") + name + QStringLiteral(".png"));
}

int differing(const QImage& a, const QImage& b, const QRect& area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
    return count;
}

bool isAccentish(QRgb pixel)
{
    return qBlue(pixel) > qRed(pixel) + 60;
}

}  // namespace

TEST(AnnotationCanvasView, CheckerboardOnlyInsideTheImageIn22PointTiles)
{
    for (double zoom : {1.0, 2.0}) {
        Canvas c(solid({100, 50}, Qt::transparent), {400, 400});
        c.view->logic().mapping().setZoomScale(zoom);
        const QImage image = c.grab();
        keep(image, QStringLiteral("checker-%1").arg(zoom));
        const QRectF content = c.view->logic().mapping().contentRect();
        const QRgb background = qRgb(40, 40, 40);
        // Outside the image: the background only.
        if (content.top() > 10) {
            EXPECT_EQ(image.pixel(200, 5), background);
        }
        // Inside: tinted squares in 22-point tiles from the image's corner.
        int checked = 0;
        for (int y = 2; y < 398; y += 3)
            for (int x = 2; x < 398; x += 5) {
                if (!content.adjusted(1, 1, -1, -1).contains(QPointF(x + 0.5, y + 0.5)))
                    continue;
                const double tx = std::fmod(x + 0.5 - content.x(), 22), ty = std::fmod(y + 0.5 - content.y(), 22);
                if (std::abs(tx - 11) < 1 || std::abs(ty - 11) < 1 || tx < 1 || ty < 1)
                    continue;
                const bool tinted = (tx < 11) == (ty < 11);
                EXPECT_EQ(image.pixel(x, y) != background, tinted) << x << "," << y << " zoom " << zoom;
                ++checked;
            }
        EXPECT_GT(checked, 100);
    }
}

TEST(AnnotationCanvasView, CropIsDimmedUnlessTheHostDrawsItsOwn)
{
    Canvas c(solid({400, 300}, Qt::white), {400, 300});
    c.editor.doc.cropRect = QRectF(100, 100, 100, 100);
    const QImage dimmed = c.grab();
    keep(dimmed, QStringLiteral("crop"));
    EXPECT_LT(qRed(dimmed.pixel(50, 50)), 140);
    EXPECT_EQ(dimmed.pixel(150, 150), qRgb(255, 255, 255));
    EXPECT_TRUE(isAccentish(dimmed.pixel(100, 150)));
    c.view->setCropRegionMode(true);
    const QImage plain = c.grab();
    EXPECT_EQ(plain.pixel(50, 50), qRgb(255, 255, 255));
    EXPECT_EQ(plain.pixel(100, 150), qRgb(255, 255, 255));
    ASSERT_TRUE(c.view->cropChromeGeometry());
    EXPECT_EQ(c.view->cropChromeGeometry()->cropRect, QRectF(100, 100, 100, 100));
}

TEST(AnnotationCanvasView, HoverOutlineAndSelections)
{
    Canvas c(solid({400, 300}, Qt::white), {400, 300});
    AnnotationElement a = makeElement(AnnotationKindCase::rectangle, Geometry::rect({60, 60, 100, 80}));
    a.style.strokeColor = RGBAColor::greenColor();
    AnnotationElement b = makeElement(AnnotationKindCase::ellipse, Geometry::rect({240, 60, 100, 80}));
    c.add(a);
    c.add(b);
    const QImage idle = c.grab();
    const QRect aroundA = QRect(40, 40, 140, 120);

    // Hovered: an outline around the element's frame.
    c.view->logic().pointerMoved({60, 100}, {});
    const QImage hovered = c.grab();
    keep(hovered, QStringLiteral("hover"));
    EXPECT_GT(differing(idle, hovered, aroundA), 100);
    EXPECT_EQ(differing(idle, hovered, QRect(220, 40, 140, 120)), 0);

    // A single selection: dashed frame and handles; the hover outline gives way.
    c.editor.selected = a.id;
    const QImage single = c.grab();
    keep(single, QStringLiteral("single"));
    const QPoint handle(60, 60);  // the top-left handle's dot: white inside an accent ring
    EXPECT_EQ(qRed(single.pixel(handle)), 255);
    EXPECT_EQ(qGreen(single.pixel(handle)), 255);
    EXPECT_TRUE(isAccentish(single.pixel(handle + QPoint(4, 0))));

    // Two selected: frames only, no handles.
    c.view->logic().pointerExited();
    c.editor.coSelectedOrder = {b.id};
    const QImage multiple = c.grab();
    keep(multiple, QStringLiteral("multiple"));
    EXPECT_NE(multiple.pixel(handle + QPoint(4, 0)), single.pixel(handle + QPoint(4, 0)));
    EXPECT_GT(differing(idle, multiple, QRect(220, 40, 140, 120)), 50);

    // A rotated element's frame turns with it.
    c.editor.coSelectedOrder.clear();
    c.editor.doc.elements[0].style.rotation = 45;
    const QImage turned = c.grab();
    keep(turned, QStringLiteral("rotated"));
    const QPointF center(110, 100);
    const QPointF corner = QPointF(60, 60) - center;
    const double r = M_PI / 4;
    const QPointF world = center + QPointF(corner.x() * std::cos(r) - corner.y() * std::sin(r),
                                           corner.x() * std::sin(r) + corner.y() * std::cos(r));
    EXPECT_EQ(qRed(turned.pixel(world.toPoint())), 255);  // the turned handle's white dot
    EXPECT_TRUE(isAccentish(turned.pixel((world + QPointF(4.2, 0)).toPoint())) ||
                isAccentish(turned.pixel((world + QPointF(-4.2, 0)).toPoint())));
}

TEST(AnnotationCanvasView, MagnifierDialShowsWhileHoveredAndSwellsWhileDragged)
{
    Canvas c(solid({400, 300}, Qt::white), {400, 300});
    AnnotationElement lens = makeElement(AnnotationKindCase::magnifier, Geometry::rect({100, 50, 200, 200}));
    lens.style.magnifierZoom = 2.5;
    c.add(lens);
    c.editor.selected = lens.id;
    c.view->logic().pointerExited();
    const QImage away = c.grab();
    c.view->logic().pointerMoved({200, 100}, {});
    ASSERT_TRUE(c.view->logic().selectedRectHovered());
    const QImage hovered = c.grab();
    keep(hovered, QStringLiteral("lens-hovered"));
    EXPECT_GT(differing(away, hovered, QRect(100, 100, 200, 150)), 100);

    // Dragging the dial from zoom 1.5: the ring swells by 4 points and "250%" sits above it.
    c.view->logic().beginGesture(AnnotationCanvasLogic::LensDialDrag{.startZoom = 1.5});
    const QImage dialing = c.grab();
    keep(dialing, QStringLiteral("lens-dialing"));
    int dark = 0;
    for (int y = 60; y < 200; ++y)
        for (int x = 180; x < 220; ++x)
            dark += qRed(dialing.pixel(x, y)) < 120 && qBlue(dialing.pixel(x, y)) < 120 ? 1 : 0;
    EXPECT_GT(dark, 50);  // the label's dark capsule
    EXPECT_GT(differing(hovered, dialing, QRect(100, 50, 200, 200)), 100);
}

TEST(AnnotationCanvasView, WatermarkDraftBorderMarqueeAndReadout)
{
    Canvas c(solid({400, 300}, Qt::white), {400, 300});
    AnnotationElement mark =
        makeElement(AnnotationKind::watermark(QStringLiteral("DRAFT")), Geometry::rect({0, 0, 400, 300}));
    mark.style.watermarkOffset = QSizeF(0, 0);
    c.add(mark);
    const QImage idle = c.grab();
    c.editor.selected = mark.id;
    const QImage selected = c.grab();
    keep(selected, QStringLiteral("watermark"));
    EXPECT_GT(differing(idle, selected, QRect(100, 75, 200, 150)), 100);

    Canvas d(solid({400, 300}, Qt::white), {400, 300});
    const AnnotationElement mosaic = makeElement(AnnotationKindCase::mosaic, Geometry::rect({50, 50, 100, 60}));
    d.add(mosaic);
    const QImage plain = d.grab();
    d.editor.draft = mosaic.id;
    d.editor.marquee = QRectF(220, 150, 120, 90);
    const QImage drafted = d.grab();
    keep(drafted, QStringLiteral("draft-marquee"));
    // A faint accent line along the box (the element's own border is rounded,
    // so the box's corner shows it on white).
    EXPECT_NE(drafted.pixel(50, 50), plain.pixel(50, 50));
    EXPECT_EQ(drafted.pixel(100, 80), plain.pixel(100, 80));
    // The marquee's faint tint and its stronger edge.
    EXPECT_GT(qBlue(drafted.pixel(280, 190)), qRed(drafted.pixel(280, 190)) + 15);
    EXPECT_TRUE(isAccentish(drafted.pixel(220, 190)));

    // The readout: 16 points below the pointer, gone 0.2 s after the last step.
    d.view->showOpacityReadout(0.7, {300, 40});
    EXPECT_EQ(d.view->opacityReadoutText(), QStringLiteral("70%"));
    const QImage readout = d.grab();
    keep(readout, QStringLiteral("readout"));
    int dark = 0;
    for (int y = 56; y < 80; ++y)
        for (int x = 280; x < 320; ++x)
            dark += qRed(readout.pixel(x, y)) < 120 ? 1 : 0;
    EXPECT_GT(dark, 200);  // the box, below the pointer
    for (int y = 0; y < 40; ++y)
        EXPECT_EQ(readout.pixel(300, y), drafted.pixel(300, y));
    d.scheduler.advance(0.15);
    d.view->showOpacityReadout(0.55, {300, 40});
    d.scheduler.advance(0.15);
    EXPECT_EQ(d.view->opacityReadoutText(), QStringLiteral("55%"));
    d.scheduler.advance(0.06);
    EXPECT_FALSE(d.view->opacityReadoutText());
}

TEST(AnnotationCanvasView, DirtyRectangleRepaintsLeaveNoStalePixel)
{
    for (double scale : {0.25, 4.0}) {
        const QSize imageSize = scale < 1 ? QSize(1600, 1200) : QSize(100, 75);
        QImage base(imageSize, QImage::Format_ARGB32_Premultiplied);
        base.fill(Qt::white);
        {
            QPainter painter(&base);
            for (int i = 0; i < imageSize.width(); i += imageSize.width() / 10)
                painter.fillRect(QRect(i, 0, imageSize.width() / 20, imageSize.height()), QColor(30, 90, 200));
        }
        Canvas c(base, {400, 300});
        ASSERT_DOUBLE_EQ(c.view->logic().mapping().imageScale(), scale);
        const double unit = imageSize.width() / 100.0;
        AnnotationElement shadowed =
            makeElement(AnnotationKindCase::rectangle, Geometry::rect({10 * unit, 10 * unit, 20 * unit, 15 * unit}));
        shadowed.style.shadow = true;
        shadowed.style.shadowRadius = 4 * unit;
        shadowed.style.shadowOffset = QSizeF(6 * unit, -6 * unit);
        shadowed.style.outline = true;
        shadowed.style.lineWidth = 2 * unit;
        AnnotationElement mosaic =
            makeElement(AnnotationKindCase::mosaic, Geometry::rect({40 * unit, 10 * unit, 20 * unit, 20 * unit}));
        mosaic.style.mosaicBlockSize = 4 * unit;
        // Far from the mosaic's path, looking at it.
        const AnnotationElement lens =
            makeElement(AnnotationKindCase::magnifier, Geometry::rect({2 * unit, 45 * unit, 25 * unit, 25 * unit}));
        c.add(shadowed);
        c.add(mosaic);
        c.add(lens);
        // The lens looks at where the mosaic goes.
        c.editor.doc.elements[2].style.magnifierOffset = QSizeF(47.5 * unit, -27.5 * unit);

        QImage screen = c.grab().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        for (int index : {0, 1}) {
            c.editor.selected = c.editor.doc.elements[index].id;
            c.view->logic().pointerMoved(c.view->logic().mapping().viewPoint(
                                             c.editor.doc.elements[index].geometry.boundingBox().center()),
                                         {});
            QRegion dirty;
            for (int step = 0; step < 4; ++step) {
                const std::optional<QRectF> before = c.view->logic().interactionDirtyRect();
                Geometry& geometry = c.editor.doc.elements[index].geometry;
                geometry = Geometry::rect(geometry.boundingBox().translated(7 * unit, 5 * unit));
                const std::optional<QRectF> after = c.view->logic().interactionDirtyRect();
                ASSERT_TRUE(before && after);
                const QRect region = before->united(*after).toAlignedRect().intersected(QRect(0, 0, 400, 300));
                c.repaint(screen, QRegion(region));
                dirty += region;
            }
            const QImage full = c.grab().convertToFormat(QImage::Format_ARGB32_Premultiplied);
            keep(screen, QStringLiteral("dirty-%1-%2").arg(scale).arg(index));
            keep(full, QStringLiteral("full-%1-%2").arg(scale).arg(index));
            EXPECT_EQ(differing(screen, full, QRect(0, 0, 400, 300)), 0) << "scale " << scale << " element " << index;
            EXPECT_LT(dirty.boundingRect().width() * dirty.boundingRect().height(), 400 * 300 + 1);
            screen = full;
        }
    }
}
