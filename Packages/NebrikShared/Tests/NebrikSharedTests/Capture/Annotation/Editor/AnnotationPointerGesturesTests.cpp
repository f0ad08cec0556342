// The pointer gestures on their own, over a plain document: what they ask of
// the editor (the style and label of a new element, the tool a press on
// another tool's element switches to, where a new element goes) and what a
// release leaves in the history; a bend's easing tick after the part is gone.
#include "NebrikShared/Capture/Annotation/Editor/AnnotationPointerGestures.h"

#include "FakeDocumentAccess.h"
#include "NebrikAnnotation/Geometry.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Platform/Defaults/UserDefaults.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

using namespace NebrikAnnotation;
using AnnotationPartTest::FakeDocumentAccess;
using NebrikShared::AnnotationEditHistory;
using NebrikShared::AnnotationEditorField;
using NebrikShared::AnnotationGestureState;
using NebrikShared::AnnotationInlineEdits;
using NebrikShared::AnnotationPointerGestures;
using NebrikShared::AnnotationSelection;
using NebrikShared::AnnotationStyleState;

class PointerGesturesPartTest : public ::testing::Test {
protected:
    PointerGesturesPartTest()
    {
        document.base = QImage(800, 600, QImage::Format_ARGB32_Premultiplied);
        editor.currentTool = AnnotationTool::rectangle;
        editor.newElementStyle = style;
        editor.stepLabel = QStringLiteral("7");
    }

    std::unique_ptr<AnnotationPointerGestures> make()
    {
        return std::make_unique<AnnotationPointerGestures>(editor, gesture, selection, history, styleState, inlineEdits,
                                                           scheduler);
    }
    qsizetype steps() const { return history.stack().pastCount(); }

    Platform::UserDefaults defaults;
    Platform::ManualScheduler scheduler;
    AnnotationDocument document;
    AnnotationStyle style = [] {
        AnnotationStyle s = AnnotationStyle::defaults();
        s.lineWidth = 7;
        s.strokeColor = RGBAColor{0.1, 0.2, 0.3, 1};
        return s;
    }();
    AnnotationGestureState gesture;
    AnnotationSelection selection{[](AnnotationEditorField) {}};
    FakeDocumentAccess editor{document, selection};
    AnnotationEditHistory history{scheduler, [this] { return document.snapshot(); }, [](AnnotationEditorField) {}};
    AnnotationStyleState styleState{defaults, scheduler, false, 0, [](AnnotationEditorField) {}};
    AnnotationInlineEdits inlineEdits{editor, gesture, selection, history};
};

// A new element takes the style and the badge label the editor gives; a drag
// shapes it and the release records it as one step; a click that draws
// nothing records none.
TEST_F(PointerGesturesPartTest, NewElementsTakeWhatTheEditorGivesAndOneStepEach)
{
    const auto gestures = make();
    gestures->pointerDown({100, 100}, false, false, false);
    gestures->pointerDragged({300, 250}, false, false);
    gestures->pointerUp();
    ASSERT_EQ(document.elements.size(), 1);
    const AnnotationElement& drawn = document.elements.first();
    EXPECT_TRUE(drawn.kind.is(AnnotationKindCase::rectangle));
    EXPECT_EQ(drawn.style.lineWidth, 7);
    EXPECT_EQ(drawn.style.strokeColor, style.strokeColor);
    EXPECT_EQ(drawn.geometry.boundingBox(), QRectF(100, 100, 200, 150));
    EXPECT_EQ(steps(), 1);
    EXPECT_EQ(selection.primary(), drawn.id);

    // A click without a drag: the draft goes and nothing is recorded.
    gestures->pointerDown({500, 500}, false, false, false);
    gestures->pointerUp();
    EXPECT_EQ(document.elements.size(), 1);
    EXPECT_EQ(steps(), 1);

    editor.currentTool = AnnotationTool::stepBadge;
    gestures->pointerDown({600, 100}, false, false, false);
    gestures->pointerUp();
    ASSERT_EQ(document.elements.size(), 2);
    EXPECT_EQ(*document.elements.last().kind.string(), QStringLiteral("7"));
    EXPECT_EQ(steps(), 2);
}

// A press on an element another tool draws switches to that tool through the
// editor and shows the element's style; a drag moves it as one step.
TEST_F(PointerGesturesPartTest, APressOnAnotherToolsElementSwitchesTheToolAndMovesIt)
{
    const AnnotationElement ellipse{QUuid::createUuid(), AnnotationKind(AnnotationKindCase::ellipse),
                                    Geometry::rect(QRectF(100, 100, 80, 60)), style};
    document.elements = {ellipse};
    const auto gestures = make();
    // On its outline: an ellipse without fill is taken by its stroke.
    gestures->pointerDown({100, 130}, false, false, false);
    EXPECT_EQ(editor.currentTool, AnnotationTool::ellipse);
    EXPECT_EQ(editor.shownStyles, QList<QUuid>{ellipse.id});
    gestures->pointerDragged({110, 150}, false, false);
    gestures->pointerDragged({120, 170}, false, false);
    gestures->pointerUp();
    EXPECT_EQ(document.elements.first().geometry.boundingBox(), QRectF(120, 140, 80, 60));
    EXPECT_EQ(steps(), 1);
}

// An arrow drawn along an arc eases its bend on the scheduler's ticks; once
// the part is gone its pending tick neither runs nor touches the document.
TEST_F(PointerGesturesPartTest, ABendTickAfterThePartIsGoneDoesNothing)
{
    editor.currentTool = AnnotationTool::arrow;
    auto gestures = make();
    gestures->pointerDown({100, 300}, false, false, false);
    gestures->pointerDragged({200, 400}, false, false);
    gestures->pointerDragged({500, 300}, false, false);
    scheduler.advance(1.0 / 60);
    const double eased = document.elements.first().style.curvature;
    EXPECT_GT(eased, 0);
    EXPECT_EQ(scheduler.pendingCount(), 1);
    gestures.reset();
    EXPECT_EQ(scheduler.pendingCount(), 0);
    scheduler.advance(1);
    EXPECT_EQ(document.elements.first().style.curvature, eased);
}

}  // namespace
