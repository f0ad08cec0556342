// The selection's rules: which element is the primary after each kind of
// press, and what pruning, removing and the elements still standing leave.
#include "NebrikShared/Capture/Annotation/Live/LiveSelection.h"

#include <gtest/gtest.h>

using NebrikShared::LiveSelection;

namespace {

const QUuid a = QUuid::createUuid();
const QUuid b = QUuid::createUuid();
const QUuid c = QUuid::createUuid();

// Elements of these ids, the others gone.
QList<NebrikAnnotation::AnnotationElement> standing(const QList<QUuid>& ids)
{
    QList<NebrikAnnotation::AnnotationElement> elements;
    for (const QUuid& id : ids)
        elements.append({id, NebrikAnnotation::AnnotationKindCase::rectangle,
                         NebrikAnnotation::Geometry::rect(QRectF(0, 0, 10, 10)),
                         NebrikAnnotation::AnnotationStyle::defaults()});
    return elements;
}

LiveSelection made(std::optional<QUuid> primary, QSet<QUuid> co)
{
    LiveSelection selection;
    selection.assign(primary, std::move(co));
    return selection;
}

}  // namespace

TEST(LiveSelection, EachRuleLeavesTheExpectedPrimaryAndOthers)
{
    struct Case {
        const char* name;
        LiveSelection before;
        std::function<void(LiveSelection&)> change;
        std::optional<QUuid> primary;
        QSet<QUuid> co;
    };
    const Case cases[] = {
        {.name = "a plain press on another selected element makes it the primary",
         .before = made(a, {b}),
         .change = [](LiveSelection& s) { s.promote(b); },
         .primary = b,
         .co = {a}},
        {.name = "a Command press on the primary hands over to another",
         .before = made(a, {b}),
         .change = [](LiveSelection& s) { s.toggleOff(a); },
         .primary = b,
         .co = {}},
        {.name = "a Command press on another leaves the primary",
         .before = made(a, {b, c}),
         .change = [](LiveSelection& s) { s.toggleOff(c); },
         .primary = a,
         .co = {b}},
        {.name = "a Command press on an element not selected adds it as the primary",
         .before = made(a, {}),
         .change = [](LiveSelection& s) { s.extend(b); },
         .primary = b,
         .co = {a}},
        {.name = "pruning a primary that went hands over",
         .before = made(a, {b, c}),
         .change = [](LiveSelection& s) { s.prune(standing({b})); },
         .primary = b,
         .co = {}},
        {.name = "removing the primary hands over to none",
         .before = made(a, {b}),
         .change = [](LiveSelection& s) { s.remove({a}); },
         .primary = std::nullopt,
         .co = {b}},
        {.name = "a list makes its last id the primary",
         .before = made(std::nullopt, {c}),
         .change =
             [](LiveSelection& s) {
                 s.assign(QList<QUuid>{a, b});
             },
         .primary = b,
         .co = {a}},
        {.name = "a primary among the others is kept apart from them",
         .before = made(std::nullopt, {}),
         .change =
             [](LiveSelection& s) {
                 s.assign(a, {a, b});
             },
         .primary = a,
         .co = {b}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        LiveSelection selection = test.before;
        test.change(selection);
        EXPECT_EQ(selection.primary(), test.primary);
        EXPECT_EQ(selection.co(), test.co);
    }
}

TEST(LiveSelection, AllNamesEachIdOnceWithThePrimaryLast)
{
    LiveSelection selection = made(a, {b, c});
    const QList<QUuid> all = selection.all();
    ASSERT_EQ(all.size(), 3);
    EXPECT_EQ(all.last(), a);
    EXPECT_TRUE(selection.contains(b));
    EXPECT_EQ(selection.existing(standing({a, c})).size(), 2);
    EXPECT_EQ(selection.existing(standing({})), QList<QUuid>{});
    selection.setPrimary(b);  // one of the others: still named once
    EXPECT_EQ(selection.all().size(), 2);
    selection.clear();
    EXPECT_TRUE(selection.isEmpty());
    EXPECT_TRUE(selection.all().isEmpty());
}
