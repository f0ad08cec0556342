// The wheel and key adjustments on their own, over a plain document: what a
// step changes for each kind and within which bounds, and that a run of steps
// is one undo step while the tool's own default is none.
#include "NebrikShared/Capture/Annotation/Editor/AnnotationAdjustments.h"

#include "NebrikAnnotation/Geometry.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Platform/Defaults/UserDefaults.h"

#include <gtest/gtest.h>

namespace {

using namespace NebrikAnnotation;
using NebrikShared::AnnotationAdjustments;
using NebrikShared::AnnotationEditHistory;
using NebrikShared::AnnotationEditorField;
using NebrikShared::AnnotationInlineEdits;
using NebrikShared::AnnotationSelection;
using NebrikShared::AnnotationStyleCommands;
using NebrikShared::AnnotationStyleState;

class AdjustmentsPartTest : public ::testing::Test {
protected:
    void mutate(const QUuid& id, const std::function<void(AnnotationElement&)>& change)
    {
        for (AnnotationElement& e : document.elements)
            if (e.id == id)
                return change(e);
    }
    AnnotationElement& only() { return document.elements.first(); }

    Platform::UserDefaults defaults;
    Platform::ManualScheduler scheduler;
    AnnotationDocument document;
    AnnotationTool tool = AnnotationTool::select;
    NebrikShared::AnnotationGestureState gesture;
    AnnotationSelection selection{[](AnnotationEditorField) {}};
    AnnotationEditHistory history{scheduler, [this] { return document.snapshot(); }, [](AnnotationEditorField) {}};
    AnnotationStyleState style{defaults, scheduler, false, 0.25, [](AnnotationEditorField) {}};
    AnnotationStyleCommands commands{{
                                         .document = [this]() -> AnnotationDocument& { return document; },
                                         .tool = [this] { return tool; },
                                         .setTool = [this](AnnotationTool t, bool) { tool = t; },
                                         .mutate = [this](const QUuid& id, const auto& c) { mutate(id, c); },
                                         .mutateSelection = [](const auto&) {},
                                         .announceDocument = [] {},
                                         .notify = [] {},
                                         .doubleClickInterval = [] { return 0.3; },
                                     },
                                     style,
                                     selection,
                                     history,
                                     scheduler,
                                     nullptr};
    AnnotationInlineEdits inlineEdits{{
                                          .document = [this]() -> AnnotationDocument& { return document; },
                                          .currentStyle = [] { return AnnotationStyle{}; },
                                          .showStyle = [](const AnnotationElement&) {},
                                          .insert = [](AnnotationElement) {},
                                          .announceDocument = [] {},
                                          .notify = [] {},
                                      },
                                      gesture,
                                      selection,
                                      history};
    AnnotationAdjustments adjustments{{
                                          .document = [this]() -> const AnnotationDocument& { return document; },
                                          .tool = [this] { return tool; },
                                          .mutate = [this](const QUuid& id, const auto& c) { mutate(id, c); },
                                          .clampWatermarkOffset = [](QSizeF offset) { return offset; },
                                          .notify = [] {},
                                      },
                                      selection,
                                      history,
                                      style,
                                      commands,
                                      inlineEdits};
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
    tool = AnnotationTool::arrow;
    style.setLineWidth(10);
    adjustments.adjustToolProperty(3);
    scheduler.advance(1);
    EXPECT_EQ(style.lineWidth(), 13);
    EXPECT_EQ(style.toolWidths.value(AnnotationTool::arrow), 13);
    EXPECT_EQ(only().style.lineWidth, width);
    EXPECT_FALSE(history.canUndo());
}

}  // namespace
