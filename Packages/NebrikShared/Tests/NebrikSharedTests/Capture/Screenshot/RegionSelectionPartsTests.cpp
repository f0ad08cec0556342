// The region selection handler's parts on their own: snapping a dragged
// point, the wait for the frozen picture, the committed region's hit tests,
// the cursor chosen over it and the keyboard's offered region.
#include "NebrikShared/Capture/Screenshot/RegionCommittedArea.h"
#include "NebrikShared/Capture/Screenshot/RegionDragSnapping.h"
#include "NebrikShared/Capture/Screenshot/RegionFrozenWait.h"
#include "NebrikShared/Capture/Screenshot/RegionHover.h"
#include "NebrikShared/Capture/Screenshot/RegionKeyboardCandidate.h"
#include "NebrikShared/Capture/Screenshot/ScreenshotSelectionGeometry.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace NebrikShared;
namespace Geometry = ScreenshotSelectionGeometry;
using NebrikAnnotation::RectHandle;
using Cursor = AnnotationCanvasCursor;

// --- Snapping ------------------------------------------------------------------

namespace {

// A source with one edge at x = 103 (odd, off the 8-point grid), counting its questions.
struct EdgeSource {
    int asked = 0;
    RegionDragSnapping::Source source()
    {
        return [this](QPointF) {
            ++asked;
            return QList<QRectF>{QRectF(103, 0, 57, 1)};
        };
    }
};

}  // namespace

TEST(RegionDragSnapping, APointNearAnEdgeSnapsAndTheSourceIsAskedAgainOnlyAfterSixPoints)
{
    EdgeSource edges;
    RegionDragSnapping snapping;
    EXPECT_EQ(snapping.snapped({100, 300}, false), QPointF(100, 300));  // no source: off
    snapping.setSource(edges.source());
    snapping.begin();
    EXPECT_EQ(snapping.snapped({100, 300}, false).x(), 103);
    EXPECT_EQ(snapping.snapped({105.9, 300}, false).x(), 103);
    EXPECT_EQ(edges.asked, 1);
    EXPECT_EQ(snapping.snapped({106, 300}, false).x(), 103);
    EXPECT_EQ(edges.asked, 2);
    // Far from the edge the point stays where it is.
    EXPECT_EQ(snapping.snapped({140, 300}, false), QPointF(140, 300));
}

TEST(RegionDragSnapping, ModifiersAndTheKeyboardTurnItOffUntilTheNextDrag)
{
    EdgeSource edges;
    RegionDragSnapping snapping;
    snapping.setSource(edges.source());
    snapping.begin();
    EXPECT_EQ(snapping.snapped({100, 300}, true), QPointF(100, 300));
    EXPECT_EQ(edges.asked, 0);
    snapping.suppress();
    EXPECT_TRUE(snapping.isSuppressed());
    EXPECT_EQ(snapping.snapped({100, 300}, false), QPointF(100, 300));
    snapping.end();
    EXPECT_TRUE(snapping.isSuppressed());
    snapping.begin();
    EXPECT_FALSE(snapping.isSuppressed());
    EXPECT_EQ(snapping.snapped({101, 300}, false).x(), 103);
    // A new drag asks afresh even at the same point.
    snapping.begin();
    snapping.snapped({101, 300}, false);
    EXPECT_EQ(edges.asked, 2);
}

// --- The frozen picture ----------------------------------------------------------

TEST(RegionFrozenWait, AChoiceWaitsForThePictureAndIsHandedOnOnce)
{
    QStringList calls;
    RegionFrozenWait wait;
    wait.complete(QRectF(1, 2, 33, 1), [&] { calls << "first"; });
    EXPECT_EQ(wait.pendingRect(), QRectF(1, 2, 33, 1));
    EXPECT_TRUE(calls.isEmpty());
    wait.forgetRect();
    EXPECT_EQ(wait.pendingRect(), std::nullopt);
    wait.attach();
    wait.attach();
    EXPECT_EQ(calls, QStringList{"first"});
    EXPECT_TRUE(wait.hasFrozen());
    // With the picture there, at once.
    wait.complete(QRectF(0, 0, 1, 1), [&] { calls << "second"; });
    EXPECT_EQ(calls, (QStringList{"first", "second"}));
}

TEST(RegionFrozenWait, ACancelledChoiceIsNeverHandedOn)
{
    int handed = 0;
    RegionFrozenWait wait;
    wait.complete(QRectF(0, 0, 10, 10), [&] { ++handed; });
    wait.cancel();
    EXPECT_EQ(wait.pendingRect(), std::nullopt);
    wait.attach();
    EXPECT_EQ(handed, 0);
}

// --- The committed region's hits ------------------------------------------------

TEST(RegionCommittedArea, HandlesGripAndBadgesAnswerOnlyWhereTheyAre)
{
    RegionCommittedArea area;
    EXPECT_EQ(area.handleAt({100, 100}), std::nullopt);
    EXPECT_FALSE(area.gripAt({100, 100}, true));

    const QRectF region(100, 100, 201, 151);
    area.setRect(region);
    area.setCornerRadius(20);
    EXPECT_EQ(area.handleAt(region.topLeft()), Geometry::regionHandleHit(region, region.topLeft()));
    EXPECT_TRUE(area.handleAt(region.topLeft()).has_value());
    EXPECT_EQ(area.handleAt(region.center()), std::nullopt);
    const QPointF grip = Geometry::radiusGripCentre(region, 20);
    EXPECT_TRUE(area.gripAt(grip, true));
    EXPECT_FALSE(area.gripAt(grip, false));

    const QSizeF view(640, 401);
    const QRectF front(120, 130, 90, 70), back(20, 20, 500, 300);
    area.setRemovableLayers({{7, {}, front, 0}, {std::nullopt, {}, back, 1}});
    EXPECT_EQ(area.removeBadgeAt(Geometry::removeBadgeCentre(front, view), view), 7u);
    // A layer without a window has no badge.
    EXPECT_EQ(area.removeBadgeAt(Geometry::removeBadgeCentre(back, view), view), std::nullopt);

    area.clear();
    EXPECT_EQ(area.rect(), std::nullopt);
    EXPECT_EQ(area.removeBadgeAt(Geometry::removeBadgeCentre(front, view), view), std::nullopt);
    EXPECT_EQ(area.cornerRadius(), 20);
}

// --- What the pointer is over ------------------------------------------------------

TEST(RegionHover, TheCursorOverTheCommittedRegionGoesByWhatIsUnderThePointerFirst)
{
    struct Case {
        const char* name;
        RegionHover::Spot spot;
        std::optional<Cursor::Kind> kind;
    };
    const QList<Case> cases = {
        {"a handle wins over everything", {RectHandle::topLeft, true, true, true, true}, Cursor::Kind::resize},
        {"the grip", {std::nullopt, true, true, true, true}, Cursor::Kind::cornerRadius},
        {"a remove badge", {std::nullopt, false, true, true, true}, Cursor::Kind::arrow},
        {"an offered window", {std::nullopt, false, false, true, true}, Cursor::Kind::crosshair},
        {"the canvas chooses its own", {std::nullopt, false, false, false, true}, std::nullopt},
        {"off the region", {std::nullopt, false, false, false, false}, Cursor::Kind::arrow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<Cursor> cursor = RegionHover::regionCursor(c.spot);
        EXPECT_EQ(cursor.has_value(), c.kind.has_value());
        if (cursor && c.kind) {
            EXPECT_EQ(cursor->kind, *c.kind);
        }
    }
}

TEST(RegionHover, TheFrontMostWindowUnderThePointIsLit)
{
    const QList<PickableWindow> windows = {{11, 100, QRectF(100, 100, 1, 1), QRectF(100, 100, 1, 1)},
                                           {22, 200, QRectF(50, 50, 300, 300), QRectF(50, 50, 300, 300)}};
    EXPECT_EQ(RegionHover::windowAt(windows, {100.5, 100.5})->id, 11u);
    EXPECT_EQ(RegionHover::windowAt(windows, {102, 102})->id, 22u);
    EXPECT_EQ(RegionHover::windowAt(windows, {10, 10}), std::nullopt);
    EXPECT_EQ(RegionHover::windowAt({}, {100.5, 100.5}), std::nullopt);
}

// --- The keyboard's offered region --------------------------------------------------

TEST(RegionKeyboardCandidate, ItHoldsWhileThePointerTremblesUpToTwelvePoints)
{
    RegionKeyboardCandidate candidate;
    EXPECT_FALSE(candidate.holdsAt({0, 0}));
    candidate.set(QRectF(10, 10, 20, 20), QPointF(100, 100));
    EXPECT_TRUE(candidate.holdsAt({112, 100}));
    EXPECT_FALSE(candidate.holdsAt({109, 109}));
    // Without a rectangle the anchor goes too.
    candidate.set(std::nullopt, QPointF(100, 100));
    EXPECT_EQ(candidate.rect(), std::nullopt);
    EXPECT_FALSE(candidate.holdsAt({100, 100}));
}
