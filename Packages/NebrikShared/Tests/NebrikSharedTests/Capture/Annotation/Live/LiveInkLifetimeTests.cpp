// Ink lifetime on its own: fading, expiry, ink in use, and stamps of elements
// that left the document some other way.
#include "NebrikShared/Capture/Annotation/Live/LiveInkLifetime.h"
#include "Platform/Concurrency/Scheduler.h"

#include <gtest/gtest.h>

using namespace NebrikAnnotation;
using NebrikShared::LiveInkLifetime;

namespace {

AnnotationElement box(QRectF rect, double opacity)
{
    AnnotationStyle style = AnnotationStyle::defaults();
    style.opacity = opacity;
    return {QUuid::createUuid(), AnnotationKindCase::rectangle, Geometry::rect(rect), style};
}

class LiveInkLifetimeTest : public ::testing::Test {
protected:
    double opacity(const QUuid& id) const
    {
        for (const AnnotationElement& element : document.elements)
            if (element.id == id)
                return element.style.opacity;
        return -1;
    }

    Platform::ManualScheduler clock;
    AnnotationDocument document;
    std::optional<QUuid> inUse;
    QList<QSet<QUuid>> expired;
    std::optional<bool> ticking;
    int redraws = 0;
    LiveInkLifetime lifetime{clock,
                             document,
                             {[this](bool on) { ticking = on; }, [this](const QUuid& id) { return inUse == id; },
                              [this](const QSet<QUuid>& ids) { expired.append(ids); }, [this] { ++redraws; }}};
};

}  // namespace

TEST_F(LiveInkLifetimeTest, InkFadesFromItsOwnOpacityAndGoesUnlessInUse)
{
    const AnnotationElement faint = box({0, 0, 10, 10}, 0.5);
    const AnnotationElement held = box({20, 0, 10, 10}, 1);
    document.elements = {faint, held};
    lifetime.setLifetime(2);
    EXPECT_EQ(ticking, true);
    inUse = held.id;
    clock.advance(1.7);  // 0.3 s left: half way through the fade
    lifetime.tick();
    EXPECT_NEAR(opacity(faint.id), 0.25, 0.003);
    EXPECT_EQ(opacity(held.id), 1);
    EXPECT_EQ(redraws, 1);
    clock.advance(0.3);
    lifetime.tick();
    EXPECT_EQ(expired, (QList<QSet<QUuid>>{{faint.id}}));
    ASSERT_EQ(document.elements.size(), 1);
    EXPECT_EQ(ticking, true);  // the held one still counts down
    inUse.reset();
    lifetime.tick();
    EXPECT_EQ(expired.size(), 2);
    EXPECT_TRUE(document.elements.isEmpty());
    EXPECT_EQ(ticking, false);
}

TEST_F(LiveInkLifetimeTest, StampsOfElementsThatWentAreNeverReportedAsExpired)
{
    const AnnotationElement first = box({0, 0, 10, 10}, 1);
    const AnnotationElement second = box({20, 0, 10, 10}, 1);
    document.elements = {first, second};
    lifetime.setLifetime(1);
    document.elements.removeFirst();  // an undo took it away
    clock.advance(0.5);
    const AnnotationElement third = box({40, 0, 10, 10}, 1);
    document.elements.append(third);  // a redo brought one back, never stamped
    clock.advance(0.6);
    lifetime.tick();
    EXPECT_EQ(expired, (QList<QSet<QUuid>>{{second.id}}));
    ASSERT_EQ(document.elements.size(), 1);
    EXPECT_EQ(document.elements[0].id, third.id);  // its time began at this tick

    // Emptied by the owner: nothing left to count down.
    lifetime.forgetAll();
    EXPECT_EQ(ticking, false);
    // Off: the fade goes and the stamp's opacity comes back.
    lifetime.setLifetime(2);
    clock.advance(1.7);
    lifetime.tick();
    ASSERT_LT(opacity(third.id), 0.6);
    lifetime.setLifetime(0);
    EXPECT_EQ(opacity(third.id), 1);
    EXPECT_EQ(ticking, false);
}
