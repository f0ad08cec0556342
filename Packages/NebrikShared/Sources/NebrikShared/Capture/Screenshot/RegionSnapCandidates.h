#pragma once
// What a dragged corner of a region snaps to on one overlay: the edges of the
// accessibility elements under the pointer in the window beneath it,
// innermost first, then that window's own visible rectangle, so that a
// selection lines up with a control or a window without pixel hunting. All
// of it only while the person's "Snap to Elements" switch is on (the user
// default "screenshotElementSnap", on when absent) and the build offers
// element detection. The window's rectangle comes from X and needs no
// accessibility bus; without the bus it is the only candidate. A program
// that overruns the look-up's budget is left alone for a second.
//
// View points are y up; the accessibility tree's are global pixels with a
// top-left origin. Main thread.
#include "NebrikShared/Capture/Screenshot/ElementDetector.h"
#include "NebrikShared/Capture/Screenshot/WindowComposite.h"
#include "Platform/Concurrency/Scheduler.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSet>
#include <functional>

namespace Platform {
class UserDefaults;
}

namespace NebrikShared {

class RegionSnapCandidates {
public:
    struct Environment {
        // None: only the windows' rectangles.
        AccessibilityTree* tree = nullptr;
        // The display's frame: global points, y up.
        QRectF displayFrame;
        // The main display's height, to turn y up into the tree's y down.
        double mainDisplayHeight = 0;
        // The pickable windows of the display, front to back.
        std::function<QList<PickableWindow>()> windows;
        // The person's switch, read at every query.
        std::function<bool()> switchedOn;
        // Times how long a slow program is left alone; none: for the session.
        Platform::Scheduler* clock = nullptr;
    };

    explicit RegionSnapCandidates(Environment environment) : m_env(std::move(environment)) {}

    // The rectangles (view points) whose edges a corner dragged to `point`
    // snaps to: the elements' (at least 8 by 8 once cut to the display) in
    // the order the tree gives them, the window under the point last. Empty
    // when switched off or with no window under the point.
    QList<QRectF> at(QPointF point);

    // The switch as stored: a Boolean under the key, on when absent or not a Boolean.
    static bool switchedOn(const Platform::UserDefaults& defaults);

    static constexpr int maxDepth = 16;
    static constexpr double minimumSide = 8;
    static constexpr double detectionBudgetMs = 100;

private:
    QRectF localRect(const QRectF& global) const;

    Environment m_env;
    QSet<qint64> m_woken;
    ElementDetector::RestingPrograms m_resting;
};

}  // namespace NebrikShared
