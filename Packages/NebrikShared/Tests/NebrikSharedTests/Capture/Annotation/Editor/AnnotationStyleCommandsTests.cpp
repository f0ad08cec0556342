// The style commands on their own, over a plain document: what reaches the
// document only through the editor's document access, the amounts read from
// their table rows, and the colour drag that becomes one undo step after its
// delay.
#include "NebrikShared/Capture/Annotation/Editor/AnnotationStyleCommands.h"

#include "FakeDocumentAccess.h"
#include "NebrikAnnotation/Geometry.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Platform/Defaults/UserDefaults.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

using namespace NebrikAnnotation;
using AnnotationPartTest::FakeDocumentAccess;
using NebrikShared::AnnotationAmountControl;
using NebrikShared::AnnotationEditHistory;
using NebrikShared::AnnotationEditorField;
using NebrikShared::AnnotationSelection;
using NebrikShared::AnnotationStyleCommands;
namespace AnnotationStyleControls = NebrikShared::AnnotationStyleControls;
using NebrikShared::AnnotationStyleState;
using NebrikShared::AnnotationToolMemory;

AnnotationElement element(AnnotationKindCase kind, AnnotationStyle style = {})
{
    return {QUuid::createUuid(), AnnotationKind(kind), Geometry::rect(QRectF(10, 10, 40, 30)), std::move(style)};
}

class StyleCommandsPartTest : public ::testing::Test {
protected:
    void open(QList<AnnotationElement> elements)
    {
        document.base = QImage(200, 100, QImage::Format_ARGB32_Premultiplied);
        document.elements = std::move(elements);
        commands = std::make_unique<AnnotationStyleCommands>(editor, style, selection, history, scheduler, nullptr);
    }
    const AnnotationElement& at(int index) const { return document.elements.at(index); }

    Platform::UserDefaults defaults;
    Platform::ManualScheduler scheduler;
    AnnotationDocument document;
    AnnotationSelection selection{[](AnnotationEditorField) {}};
    FakeDocumentAccess editor{document, selection};
    AnnotationEditHistory history{scheduler, [this] { return document.snapshot(); }, [](AnnotationEditorField) {}};
    AnnotationStyleState style{defaults, scheduler, false, 0.25, [](AnnotationEditorField) {}};
    std::unique_ptr<AnnotationStyleCommands> commands;
};

TEST_F(StyleCommandsPartTest, AmountsAnswerFromTheElementThenTheToolsMemoryThenTheirDefault)
{
    struct Case {
        const char* name;
        AnnotationKindCase kind;
        std::optional<double> own;  // the selected element's amount
        const AnnotationAmountControl& amount;
        std::optional<double> AnnotationStyle::*member;
        QHash<AnnotationTool, double> AnnotationToolMemory::*memory;
        std::optional<double> expectedSelected;
        double expectedEffective;
    };
    const Case cases[] = {
        // An outline the element does not set shows what its tool remembers.
        {"outline, own", AnnotationKindCase::text, 5, AnnotationStyleControls::outlineWidth,
         &AnnotationStyle::outlineWidth, &AnnotationToolMemory::toolOutlineWidth, 5, 5},
        {"outline, remembered", AnnotationKindCase::text, std::nullopt, AnnotationStyleControls::outlineWidth,
         &AnnotationStyle::outlineWidth, &AnnotationToolMemory::toolOutlineWidth, 9, 9},
        // A shadow or a dash the element does not set is its default, never the memory.
        {"shadow, own", AnnotationKindCase::rectangle, 7, AnnotationStyleControls::shadowRadius,
         &AnnotationStyle::shadowRadius, &AnnotationToolMemory::toolShadowRadius, 7, 7},
        {"shadow, default", AnnotationKindCase::rectangle, std::nullopt, AnnotationStyleControls::shadowRadius,
         &AnnotationStyle::shadowRadius, &AnnotationToolMemory::toolShadowRadius, std::nullopt, 4},
        {"dash, element's default", AnnotationKindCase::line, std::nullopt, AnnotationStyleControls::dashLength,
         &AnnotationStyle::dashLength, &AnnotationToolMemory::toolDashLength, std::nullopt, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnnotationStyle s;
        s.*c.member = c.own;
        open({element(c.kind, s)});
        editor.currentTool = AnnotationTool::select;
        (style.memory.*c.memory).insert(*AnnotationStyleCommands::tool(at(0).kind), 9);
        selection.setPrimary(at(0).id);
        EXPECT_EQ(commands->amounts().selected(c.amount), c.expectedSelected);
        EXPECT_EQ(commands->amounts().effective(c.amount), c.expectedEffective);
        // Without a selection the tool's memory answers.
        selection.clear();
        editor.currentTool = *AnnotationStyleCommands::tool(at(0).kind);
        EXPECT_EQ(commands->amounts().selected(c.amount), 9);
    }
}

TEST_F(StyleCommandsPartTest, AStepTurnsTheSwitchOnAndStaysWithinTheRowsBounds)
{
    struct Case {
        const char* name;
        AnnotationKindCase kind;
        const AnnotationAmountControl& amount;
        double steps;
        std::optional<double> AnnotationStyle::*member;
        bool AnnotationStyle::*toggle;
        double expected;
    };
    const Case cases[] = {
        {"outline up to 24", AnnotationKindCase::arrow, AnnotationStyleControls::outlineWidth, 100,
         &AnnotationStyle::outlineWidth, &AnnotationStyle::outline, 24},
        {"text outline down to 1", AnnotationKindCase::text, AnnotationStyleControls::outlineWidth, -100,
         &AnnotationStyle::outlineWidth, &AnnotationStyle::textOutline, 1},
        {"shadow from 4", AnnotationKindCase::rectangle, AnnotationStyleControls::shadowRadius, 2,
         &AnnotationStyle::shadowRadius, &AnnotationStyle::shadow, 6},
        {"a line's dash up to 120", AnnotationKindCase::line, AnnotationStyleControls::dashLength, 100,
         &AnnotationStyle::dashLength, &AnnotationStyle::dashed, 120},
        {"a rectangle's dash up to 60", AnnotationKindCase::rectangle, AnnotationStyleControls::dashLength, 100,
         &AnnotationStyle::dashLength, &AnnotationStyle::dashed, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open({element(c.kind)});
        editor.currentTool = AnnotationTool::select;
        selection.setPrimary(at(0).id);
        commands->amounts().adjust(c.amount, c.steps);
        EXPECT_EQ(at(0).style.*c.member, c.expected);
        EXPECT_TRUE(at(0).style.*c.toggle);
        const qsizetype steps = history.stack().pastCount();
        history.closeRun();
        EXPECT_EQ(history.stack().pastCount(), steps + 1) << "one run, one step";
    }
}

TEST_F(StyleCommandsPartTest, AnOutlineStepLeavesASelectionThatHoldsNoOutline)
{
    const AnnotationElement rectangle = element(AnnotationKindCase::rectangle);
    open({rectangle});
    editor.currentTool = AnnotationTool::select;
    selection.setPrimary(rectangle.id);
    commands->amounts().adjust(AnnotationStyleControls::outlineWidth, 3);
    history.closeRun();
    EXPECT_EQ(at(0), rectangle);
    EXPECT_FALSE(history.canUndo());
    EXPECT_FALSE(style.memory.toolOutlineWidth.contains(AnnotationTool::rectangle));
}

TEST_F(StyleCommandsPartTest, ACensorSwitchKeepsTheSelectionWhileTheToolChanges)
{
    open({element(AnnotationKindCase::mosaic)});
    commands->setCensorBlur(true);
    EXPECT_EQ(editor.currentTool, AnnotationTool::blur);
    EXPECT_FALSE(editor.keptSelection) << "nothing selected";
    selection.setPrimary(at(0).id);
    commands->setCensorBlur(false);
    EXPECT_EQ(editor.currentTool, AnnotationTool::mosaic);
    EXPECT_TRUE(editor.keptSelection);
    EXPECT_TRUE(at(0).kind.is(AnnotationKindCase::mosaic));
}

TEST_F(StyleCommandsPartTest, AColourDragIsOneStepOnceItRestsAndNothingRunsAfterTheCommandsGo)
{
    open({element(AnnotationKindCase::rectangle)});
    selection.setPrimary(at(0).id);
    commands->setStrokeColorLive(RGBAColor::blueColor());
    commands->setStrokeColorLive(RGBAColor::greenColor());
    EXPECT_TRUE(commands->isColorGestureOpen());
    scheduler.advance(AnnotationStyleCommands::colorGestureCommitDelay / 2);
    EXPECT_FALSE(history.canUndo());
    scheduler.advance(AnnotationStyleCommands::colorGestureCommitDelay);
    EXPECT_FALSE(commands->isColorGestureOpen());
    EXPECT_EQ(history.stack().pastCount(), 1);
    EXPECT_EQ(at(0).style.strokeColor, RGBAColor::greenColor());

    commands->setStrokeColorLive(RGBAColor::redColor());
    commands.reset();
    scheduler.advance(1);  // the pending tick touches no freed commands
    EXPECT_EQ(history.stack().pastCount(), 1);
}

}  // namespace
