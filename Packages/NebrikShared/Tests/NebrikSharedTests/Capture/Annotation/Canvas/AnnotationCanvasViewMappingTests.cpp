// The mapping between image pixels and view points on its own: the fitted,
// centred and zoomed image rectangle, the round trip, and sizes that cannot
// be fitted.
#include "NebrikShared/Capture/Annotation/Canvas/AnnotationCanvasViewMapping.h"

#include "Capture/Annotation/RecordingAnnotationEditor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using NebrikShared::AnnotationCanvasViewMapping;
using NebrikShared::Testing::RecordingAnnotationEditor;

namespace {

QImage image(int width, int height)
{
    return width > 0 && height > 0 ? QImage(width, height, QImage::Format_ARGB32_Premultiplied) : QImage();
}

TEST(AnnotationCanvasViewMapping, FitsCentresAndZoomsTheImage)
{
    struct Case {
        const char* name;
        QSize image;
        QSizeF view;
        double zoom;
        QRectF content;
    };
    const Case cases[] = {
        {"wide view", {400, 300}, {800, 800}, 1, {0, 100, 800, 600}},
        {"tall view, odd width", {7, 3}, {21, 90}, 1, {0, 40.5, 21, 9}},
        {"zoomed: overflows on both sides", {400, 300}, {800, 600}, 2, {-400, -300, 1600, 1200}},
        {"no view yet", {400, 300}, {0, 0}, 1, {0, 0, 0, 0}},
        {"no image", {0, 0}, {800, 600}, 1, {0, 0, 800, 600}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingAnnotationEditor editor;
        editor.doc.base = image(c.image.width(), c.image.height());
        AnnotationCanvasViewMapping mapping(editor);
        mapping.setViewSize(c.view);
        mapping.setZoomScale(c.zoom);
        EXPECT_EQ(mapping.contentRect(), c.content);
        EXPECT_GT(mapping.imageScale(), 0);
        EXPECT_TRUE(std::isfinite(mapping.imageScale()));
    }
}

TEST(AnnotationCanvasViewMapping, PointsAndRectanglesGoThereAndBack)
{
    RecordingAnnotationEditor editor;
    editor.doc.base = image(401, 299);
    AnnotationCanvasViewMapping mapping(editor);
    mapping.setViewSize({803, 611});
    mapping.setZoomScale(1.7);
    for (QPointF p : {QPointF(0, 0), QPointF(400.5, 298.5), QPointF(-12, 1000)}) {
        const QPointF back = mapping.imagePoint(mapping.viewPoint(p));
        EXPECT_NEAR(back.x(), p.x(), 1e-9);
        EXPECT_NEAR(back.y(), p.y(), 1e-9);
    }
    // A rectangle given corner first the wrong way round is normalised.
    const QRectF view = mapping.viewRect(QRectF(QPointF(30, 40), QPointF(10, 20)));
    EXPECT_GT(view.width(), 0);
    EXPECT_EQ(view.topLeft(), mapping.viewPoint(QPointF(10, 20)));
    const QRectF image = mapping.imageRect(view);
    EXPECT_NEAR(image.x(), 10, 1e-9);
    EXPECT_NEAR(image.width(), 20, 1e-9);
}

TEST(AnnotationCanvasViewMapping, TheZoomStaysWithinOneToSix)
{
    RecordingAnnotationEditor editor;
    AnnotationCanvasViewMapping mapping(editor);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const std::pair<double, double> steps[] = {{3, 3}, {nan, 3}, {inf, 3}, {0.2, 1}, {9, 6}, {-inf, 6}, {6, 6}};
    for (const auto& [asked, kept] : steps) {
        mapping.setZoomScale(asked);
        EXPECT_EQ(mapping.zoomScale(), kept) << asked;
    }
}

}  // namespace
