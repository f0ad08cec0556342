// The element commands on their own, over a plain document: the layer order
// keeps the backdrops (mosaic, blur, magnifier) in their block at the bottom,
// and undo closes the open steps before it walks back.
#include "NebrikShared/Capture/Annotation/Editor/AnnotationElementCommands.h"

#include "FakeDocumentAccess.h"
#include "NebrikAnnotation/Geometry.h"
#include "Platform/Concurrency/Scheduler.h"

#include <gtest/gtest.h>

namespace {

using namespace NebrikAnnotation;
using AnnotationPartTest::FakeDocumentAccess;
using NebrikShared::AnnotationEditHistory;
using NebrikShared::AnnotationEditorField;
using NebrikShared::AnnotationElementCommands;
using NebrikShared::AnnotationSelection;

AnnotationElement element(AnnotationKindCase kind)
{
    return {QUuid::createUuid(), AnnotationKind(kind), Geometry::rect(QRectF(0, 0, 10, 10)), AnnotationStyle{}};
}

class ElementCommandsPartTest : public ::testing::Test {
protected:
    QList<AnnotationKindCase> order() const
    {
        QList<AnnotationKindCase> kinds;
        for (const AnnotationElement& e : document.elements)
            kinds.append(e.kind.kindCase());
        return kinds;
    }

    Platform::ManualScheduler scheduler;
    AnnotationDocument document;
    AnnotationSelection selection{[](AnnotationEditorField) {}};
    AnnotationEditHistory history{scheduler, [this] { return document.snapshot(); }, [](AnnotationEditorField) {}};
    FakeDocumentAccess editor{document, selection};
    AnnotationElementCommands commands{editor, selection, history};
};

TEST_F(ElementCommandsPartTest, LayerMovesStayWithinTheElementsBlock)
{
    using K = AnnotationKindCase;
    struct Case {
        const char* name;
        int moved;  // index of the element moved
        bool forward;
        bool toEdge;
        QList<K> after;
    };
    // Backdrops first, then the others: mosaic, blur | arrow, rectangle, text.
    const Case cases[] = {
        {"a step up", 2, true, false, {K::mosaic, K::blur, K::rectangle, K::arrow, K::text}},
        {"to the top", 2, true, true, {K::mosaic, K::blur, K::rectangle, K::text, K::arrow}},
        {"not below the backdrops", 2, false, false, {K::mosaic, K::blur, K::arrow, K::rectangle, K::text}},
        {"a backdrop not above its block", 1, true, true, {K::mosaic, K::blur, K::arrow, K::rectangle, K::text}},
        {"a backdrop to the bottom", 1, false, true, {K::blur, K::mosaic, K::arrow, K::rectangle, K::text}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        document.elements = {element(K::mosaic), element(K::blur), element(K::arrow), element(K::rectangle),
                             element(K::text)};
        selection.setPrimary(document.elements.at(c.moved).id);
        const bool moves = order() != c.after;
        const qsizetype steps = history.stack().pastCount();
        commands.changeSelectionLayer(c.forward, c.toEdge);
        EXPECT_EQ(order(), c.after);
        EXPECT_EQ(history.stack().pastCount() - steps, moves ? 1 : 0);
    }
}

TEST_F(ElementCommandsPartTest, ANewBackdropGoesOnTopOfTheBackdropsAndOthersOnTop)
{
    using K = AnnotationKindCase;
    document.elements = {element(K::blur), element(K::arrow)};
    commands.insertRespectingZOrder(element(K::magnifier));
    commands.insertRespectingZOrder(element(K::line));
    EXPECT_EQ(order(), (QList<K>{K::blur, K::magnifier, K::arrow, K::line}));
}

TEST_F(ElementCommandsPartTest, UndoClosesTheOpenStepsFirstAndEmptiesThePrimarySelection)
{
    document.elements = {element(AnnotationKindCase::arrow)};
    selection.setPrimary(document.elements.first().id);
    commands.deleteSelected();
    EXPECT_TRUE(document.elements.isEmpty());
    commands.performUndo();
    EXPECT_EQ(editor.closedSteps, 1);
    EXPECT_EQ(document.elements.size(), 1);
    EXPECT_FALSE(selection.primary());
    commands.performRedo();
    EXPECT_EQ(editor.closedSteps, 2);
    EXPECT_TRUE(document.elements.isEmpty());
}

}  // namespace
