// The wheel and key adjustments on their own, over a plain document: what a
// step changes for each kind and within which bounds, and that a run of steps
// is one undo step while the tool's own default is none.
#include "NebrikShared/Capture/Annotation/Editor/AnnotationAdjustments.h"

#include "FakeDocumentAccess.h"
#include "NebrikAnnotation/Geometry.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Platform/Defaults/UserDefaults.h"

#include <gtest/gtest.h>

namespace {

using namespace NebrikAnnotation;
using AnnotationPartTest::FakeDocumentAccess;
using NebrikShared::AnnotationAdjustments;
using NebrikShared::AnnotationEditHistory;
using NebrikShared::AnnotationEditorField;
using NebrikShared::AnnotationInlineEdits;
using NebrikShared::AnnotationSelection;
using NebrikShared::AnnotationStyleCommands;
using NebrikShared::AnnotationStyleState;

class AdjustmentsPartTest : public ::testing::Test {
protected:
    AdjustmentsPartTest() { editor.currentTool = AnnotationTool::select; }
    AnnotationElement& only() { return document.elements.first(); }

    Platform::UserDefaults defaults;
    Platform::ManualScheduler scheduler;
    AnnotationDocument document;
    NebrikShared::AnnotationGestureState gesture;
    AnnotationSelection selection{[](AnnotationEditorField) {}};
    FakeDocumentAccess editor{document, selection};
    AnnotationEditHistory history{scheduler, [this] { return document.snapshot(); }, [](AnnotationEditorField) {}};
    AnnotationStyleState style{defaults, scheduler, false, 0.25, [](AnnotationEditorField) {}};
    AnnotationStyleCommands commands{editor, style, selection, history, scheduler, nullptr};
    AnnotationInlineEdits inlineEdits{editor, gesture, selection, history};
    AnnotationAdjustments adjustments{editor, selection, history, style, commands, inlineEdits};
};

TEST_F(AdjustmentsPartTest, AStepChangesEachKindsSizeWithinItsBoundsAndARunIsOneUndoStep)
{
    struct Case {
        const char* name;
        AnnotationKind kind;
        double steps;  // wheel steps in one run
        double AnnotationStyle::*member;
        double expected;
    };
    const Case cases[] = {
        {"text by 2", AnnotationKind::text(QStringLiteral("a")), 3, &AnnotationStyle::fontSize, 46},
        {"text at least 8", AnnotationKind::text(QStringLiteral("a")), -40, &AnnotationStyle::fontSize, 8},
        {"arrow width up to 50", AnnotationKind(AnnotationKindCase::arrow), 100, &AnnotationStyle::lineWidth, 50},
        {"mosaic block at least 4", AnnotationKind(AnnotationKindCase::mosaic), -100, &AnnotationStyle::mosaicBlockSize,
         4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnnotationStyle s;
        s.fontSize = 40;
        s.lineWidth = 8;
        s.mosaicBlockSize = 16;
        document.elements = {{QUuid::createUuid(), c.kind, Geometry::rect(QRectF(0, 0, 20, 20)), s}};
        selection.setPrimary(only().id);
        const qsizetype steps = history.stack().pastCount();
        for (int i = 0; i < std::abs(c.steps); ++i)
            adjustments.adjustPrimaryProperty(c.steps > 0 ? 1 : -1);
        scheduler.advance(AnnotationEditHistory::runCloseDelay);
        EXPECT_EQ(only().style.*c.member, c.expected);
        EXPECT_EQ(history.stack().pastCount() - steps, 1);
    }
}

TEST_F(AdjustmentsPartTest, TheToolsDefaultChangesNoElementAndRecordsNoStep)
{
    document.elements = {{QUuid::createUuid(), AnnotationKind(AnnotationKindCase::arrow),
                          Geometry::segment({0, 0}, {10, 10}), AnnotationStyle{}}};
    selection.setPrimary(only().id);
    const double width = only().style.lineWidth;
    editor.currentTool = AnnotationTool::arrow;
    style.setLineWidth(10);
    adjustments.adjustToolProperty(3);
    scheduler.advance(1);
    EXPECT_EQ(style.lineWidth(), 13);
    EXPECT_EQ(style.memory.toolWidths.value(AnnotationTool::arrow), 13);
    EXPECT_EQ(only().style.lineWidth, width);
    EXPECT_FALSE(history.canUndo());
}

}  // namespace
