// Where the drawing toolbar goes and what its buttons say.
#include "NebrikShared/Capture/Recording/RecordingAnnotationToolbarLayout.h"

#include "NebrikShared/Shared/Localization/Localization.h"

#include <gtest/gtest.h>

using namespace NebrikShared;
namespace Layout = RecordingAnnotationToolbarLayout;

TEST(RecordingAnnotationToolbarLayoutTest, PlacesBelowTheBarElseAboveKeptInsideTheScreen)
{
    const QList<Platform::ScreenInfo> screens{{"screen", QRectF(0, 0, 1440, 900), QRectF(0, 0, 1440, 875), 1}};
    const QSizeF bar(300, 36);
    struct Case {
        const char* name;
        QRectF near;
        QPointF origin;
    };
    const Case cases[] = {
        {"8 below, left-aligned", QRectF(100, 100, 400, 44), QPointF(100, 56)},
        {"no room below: 8 above", QRectF(100, 20, 400, 44), QPointF(100, 72)},
        {"pushed left to stay 8 inside", QRectF(1300, 400, 120, 44), QPointF(1132, 356)},
        {"no screen meets it: itself as bounds", QRectF(5000, 5000, 400, 44), QPointF(5008, 5052)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Layout::placement(bar, c.near, screens), c.origin) << c.name;
}

TEST(RecordingAnnotationToolbarLayoutTest, CaptionsCarryTheLetterAndTheHintsThatApply)
{
    const QString dot = QStringLiteral(" \u00B7 ");
    EXPECT_EQ(Layout::toolCaption(LiveAnnotationTool::pen),
              L("annotation.tool.pen") + " (P)" + dot + L("present.bar.sizeHint"));
    EXPECT_EQ(Layout::toolCaption(LiveAnnotationTool::laser), L("present.tool.laser") + " (Q)") << "no hint";
    EXPECT_EQ(Layout::toolCaption(LiveAnnotationTool::eraser),
              L("record.bar.eraser") + " (E)" + dot + L("present.bar.eraserHint"))
        << "the eraser hint, no size hint";
    EXPECT_EQ(Layout::undoCaption(), L("record.bar.annotateUndo") + " (Ctrl+Z)");
    EXPECT_EQ(Layout::backdropCaption(), L("present.bar.board"));
}
