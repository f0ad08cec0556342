// Texts typed in place on their own, over a plain document: what finish and
// cancel leave in the document and the history, for texts, badges and the
// watermark.
#include "NebrikShared/Capture/Annotation/Editor/AnnotationInlineEdits.h"

#include "FakeDocumentAccess.h"
#include "NebrikAnnotation/Geometry.h"
#include "Platform/Concurrency/Scheduler.h"

#include <gtest/gtest.h>

namespace {

using namespace NebrikAnnotation;
using AnnotationPartTest::FakeDocumentAccess;
using NebrikShared::AnnotationEditHistory;
using NebrikShared::AnnotationEditorField;
using NebrikShared::AnnotationGestureState;
using NebrikShared::AnnotationInlineEdits;
using NebrikShared::AnnotationSelection;

// New elements go to the bottom: a new watermark is the first element.
class BottomInsertingAccess : public FakeDocumentAccess {
public:
    using FakeDocumentAccess::FakeDocumentAccess;
    void insert(Element element) override { document().elements.prepend(std::move(element)); }
};

class InlineEditsPartTest : public ::testing::Test {
protected:
    InlineEditsPartTest()
    {
        document.base = QImage(200, 100, QImage::Format_ARGB32_Premultiplied);
        document.elements = {text, badge};
    }
    qsizetype steps() const { return history.stack().pastCount(); }

    const AnnotationElement text{QUuid::createUuid(), AnnotationKind::text(QStringLiteral("old")),
                                 Geometry::point(QPointF(20, 20)), AnnotationStyle{}};
    const AnnotationElement badge{QUuid::createUuid(), AnnotationKind::stepBadge(QStringLiteral("1")),
                                  Geometry::point(QPointF(60, 60)), AnnotationStyle{}};
    Platform::ManualScheduler scheduler;
    AnnotationDocument document;
    AnnotationGestureState gesture;
    AnnotationSelection selection{[](AnnotationEditorField) {}};
    AnnotationEditHistory history{scheduler, [this] { return document.snapshot(); }, [](AnnotationEditorField) {}};
    BottomInsertingAccess editor{document, selection};
    AnnotationInlineEdits edits{editor, gesture, selection, history};
};

TEST_F(InlineEditsPartTest, FinishingOrCancellingAFieldLeavesOneStepOrNone)
{
    struct Case {
        const char* name;
        QString typed;
        bool cancel;
        QList<QString> texts;  // the document's texts and labels afterwards
        qsizetype steps;
    };
    const Case cases[] = {
        {.name = "typed", .typed = QStringLiteral("  new \n"), .cancel = false, .texts = {"new", "1"}, .steps = 1},
        {.name = "blank removes the text", .typed = QStringLiteral(" \n"), .cancel = false, .texts = {"1"}, .steps = 1},
        {.name = "cancelled", .typed = QStringLiteral("new"), .cancel = true, .texts = {"old", "1"}, .steps = 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        document.elements = {text, badge};
        const qsizetype before = steps();
        ASSERT_TRUE(edits.beginTextEdit(text.id));
        EXPECT_TRUE(edits.isOpen());
        if (c.cancel)
            edits.cancelTextEdit();
        else
            edits.finishTextEdit(c.typed);
        EXPECT_FALSE(edits.isOpen());
        QList<QString> texts;
        for (const AnnotationElement& e : document.elements)
            texts.append(*e.kind.string());
        EXPECT_EQ(texts, c.texts);
        EXPECT_EQ(steps() - before, c.steps);
    }
}

TEST_F(InlineEditsPartTest, ABlankBadgeKeepsItsLabelAndAWrongKindOpensNoField)
{
    EXPECT_FALSE(edits.beginBadgeEdit(text.id)) << "a text is no badge";
    EXPECT_FALSE(edits.beginTextEdit(QUuid::createUuid()));
    ASSERT_TRUE(edits.beginBadgeEdit(badge.id));
    edits.finishBadgeEdit(QStringLiteral("  "));
    EXPECT_EQ(*document.elements.at(1).kind.string(), QStringLiteral("1"));
    EXPECT_EQ(selection.primary(), badge.id);
}

TEST_F(InlineEditsPartTest, ACancelledNewWatermarkLeavesNoWatermarkSelected)
{
    const AnnotationInlineEdits::WatermarkEdit edit = edits.beginWatermarkEdit(QPointF(50, 50));
    EXPECT_TRUE(edit.text.isEmpty());
    ASSERT_TRUE(edits.isEditingWatermark());
    edits.updateWatermarkText(QStringLiteral("DRAFT"));
    EXPECT_EQ(*document.elements.first().kind.string(), QStringLiteral("DRAFT"));
    edits.cancelWatermarkEdit();
    EXPECT_EQ(document.elements.size(), 2);
    EXPECT_FALSE(selection.primary());
    EXPECT_EQ(steps(), 0);
}

}  // namespace
