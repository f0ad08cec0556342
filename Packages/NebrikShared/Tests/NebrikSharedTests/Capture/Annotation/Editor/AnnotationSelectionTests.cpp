// The editor's selection on its own: the primary and co-selected ids, the
// union the commands act on, and what each assignment announces.
#include "NebrikShared/Capture/Annotation/Editor/AnnotationSelection.h"

#include <gtest/gtest.h>

namespace {

using NebrikShared::AnnotationEditorField;
using NebrikShared::AnnotationSelection;

class SelectionPartTest : public ::testing::Test {
protected:
    QList<AnnotationEditorField> announced;
    AnnotationSelection selection{[this](AnnotationEditorField field) { announced.append(field); }};
    const QUuid a = QUuid::createUuid(), b = QUuid::createUuid(), c = QUuid::createUuid();
};

TEST_F(SelectionPartTest, CoSelectedIdsAreKeptOnceInTheOrderTheyJoined)
{
    selection.setCoSelected({b, a, b, c, a});
    EXPECT_EQ(selection.coSelected(), (QList{b, a, c}));
    EXPECT_EQ(announced, QList{AnnotationEditorField::coSelectedIDs});
}

TEST_F(SelectionPartTest, AllIsTheCoSelectionThenThePrimaryWhenNotAmongThem)
{
    EXPECT_TRUE(selection.all().isEmpty());
    selection.setPrimary(a);
    EXPECT_EQ(selection.all(), QList{a});
    selection.setCoSelected({b, c});
    EXPECT_EQ(selection.all(), (QList{b, c, a}));
    selection.setCoSelected({a, b});
    EXPECT_EQ(selection.all(), (QList{a, b})) << "the primary counts once";
}

TEST_F(SelectionPartTest, EveryAssignmentAnnouncesAndClearingAnEmptySelectionDoesNot)
{
    selection.setPrimary(a);
    selection.setPrimary(a);
    EXPECT_EQ(announced, (QList{AnnotationEditorField::selectedID, AnnotationEditorField::selectedID}))
        << "also an unchanged value";
    announced.clear();
    selection.setCoSelected({b});
    EXPECT_TRUE(selection.clear());
    EXPECT_TRUE(selection.isEmpty());
    EXPECT_FALSE(selection.primary());
    EXPECT_EQ(announced, (QList{AnnotationEditorField::coSelectedIDs, AnnotationEditorField::selectedID,
                                AnnotationEditorField::coSelectedIDs}));
    announced.clear();
    EXPECT_FALSE(selection.clear());
    EXPECT_TRUE(announced.isEmpty());
}

}  // namespace
