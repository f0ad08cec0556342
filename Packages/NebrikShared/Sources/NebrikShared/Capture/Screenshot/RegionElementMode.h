#pragma once
// Element picking on one overlay: while Command is held during region
// selection, the accessibility element under the pointer in another program
// is lit instead of its whole window, and the person can step outwards through
// its containers. Detection runs at most once per 4 points of pointer travel,
// within about 100 ms; a program that overruns is left alone for a second. A
// coarse answer (a web area, or an element nearly as large as its
// window: the program's tree is still being built) is asked again 0.2, 0.4,
// 0.6, 0.8 and 1.0 s later.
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
#include <QSizeF>
#include <functional>
#include <memory>
#include <optional>

namespace NebrikShared {

class RegionElementMode {
public:
    struct Entry {
        AccessibleRef element;
        QRectF rect;
        friend bool operator==(const Entry&, const Entry&) = default;
    };
    struct Environment {
        AccessibilityTree* tree = nullptr;
        Platform::Scheduler* clock = nullptr;
        // The display's frame: global points, y up.
        QRectF displayFrame;
        // The main display's height, to turn y up into the tree's y down.
        double mainDisplayHeight = 0;
        // The pickable windows of the display, front to back.
        std::function<QList<PickableWindow>()> windows;
        // What detection found changed: the element lit, or with no element the
        // window under the point (which stays pickable as a whole).
        std::function<void(QPointF point, std::optional<PickableWindow> window)> changed;
    };

    explicit RegionElementMode(Environment environment);
    ~RegionElementMode();

    bool isActive() const { return m_active; }
    // False while a session that began with Command held has not seen it released.
    bool isArmed() const { return m_armed; }
    void setArmed(bool armed) { m_armed = armed; }
    const QList<Entry>& chain() const { return m_chain; }
    int index() const { return m_index; }
    std::optional<Entry> highlighted() const;
    bool needsPermission() const { return m_needsPermission; }
    bool isCoarse() const { return m_coarse; }

    // Enters at the point (the caller checks phase and drag); false when the
    // mode may not be entered.
    bool enter(QPointF point);
    void exit();
    void detect(QPointF point);
    // Steps outwards (positive) or inwards, within the chain; true when it moved.
    bool step(int delta);
    // Forgets the chain (the pointer left the display).
    void clear();

    static constexpr int maxDepth = 16;
    static constexpr double minimumSide = 8;
    static constexpr double requerySpacing = 4;
    static constexpr double coarseShare = 0.6;
    static constexpr int maxRetries = 5;
    static constexpr double detectionBudgetMs = 100;

private:
    void scheduleRedetect(int attempt);
    QRectF localRect(const QRectF& global) const;

    Environment m_env;
    bool m_active = false;
    bool m_armed = true;
    QList<Entry> m_chain;
    int m_index = 0;
    std::optional<QPointF> m_lastQuery;
    std::optional<QPointF> m_point;
    std::optional<PickableWindow> m_fallback;
    bool m_needsPermission = false;
    bool m_coarse = false;
    QSet<qint64> m_woken;
    ElementDetector::RestingPrograms m_resting;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace NebrikShared
