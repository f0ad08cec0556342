// What Ctrl+V pastes: the copied elements while the clipboard is as it was at
// the copy, else a picture it offers, else the elements after all.
#include "NebrikShared/Capture/Annotation/AnnotationElementClipboardChoice.h"

#include <gtest/gtest.h>

using namespace NebrikShared::AnnotationElementClipboard;

TEST(AnnotationElementClipboardChoice, Table)
{
    const struct {
        bool holds;
        std::optional<qint64> copiedAt;
        qint64 now;
        bool picture;
        Choice expected;
        const char* why;
    } cases[] = {
        {true, 7, 7, true, Choice::elements, "a picture already there before the copy does not win"},
        {true, 7, 7, false, Choice::elements, "right after a copy"},
        {true, 7, 8, true, Choice::systemImage, "a picture copied since"},
        {true, 7, 8, false, Choice::elements, "text copied since: the elements after all"},
        {false, std::nullopt, 3, true, Choice::systemImage, "nothing ever copied, a picture"},
        {false, std::nullopt, 3, false, Choice::nothing, "nothing at all"},
        {false, 3, 3, false, Choice::nothing, "a witness without elements holds nothing"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(choice(c.holds, c.copiedAt, c.now, c.picture), c.expected) << c.why;
}
