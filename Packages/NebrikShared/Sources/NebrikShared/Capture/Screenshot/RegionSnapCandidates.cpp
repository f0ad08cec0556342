#include "NebrikShared/Capture/Screenshot/RegionSnapCandidates.h"

#include "NebrikShared/Shared/System/BuildTarget.h"
#include "Platform/Defaults/UserDefaults.h"

#include <QDeadlineTimer>
#include <QMetaType>
#include <QVariant>

namespace NebrikShared {

bool RegionSnapCandidates::switchedOn(const Platform::UserDefaults& defaults)
{
    const QVariant stored = defaults.object(QStringLiteral("screenshotElementSnap"));
    return stored.typeId() == QMetaType::Bool ? stored.toBool() : true;
}

QRectF RegionSnapCandidates::localRect(const QRectF& g) const
{
    const QRectF f = m_env.displayFrame;
    const QRectF local(g.x() - f.x(), m_env.mainDisplayHeight - g.bottom() - f.y(), g.width(), g.height());
    return local.intersected(QRectF(QPointF(0, 0), f.size()));
}

QList<QRectF> RegionSnapCandidates::at(QPointF p)
{
    if (!BuildTarget::current().axElementDetectionEnabled() || !m_env.switchedOn || !m_env.switchedOn())
        return {};
    std::optional<PickableWindow> under;
    for (const PickableWindow& w : m_env.windows ? m_env.windows() : QList<PickableWindow>{})
        if (w.rect.contains(p)) {
            under = w;
            break;
        }
    if (!under)
        return {};
    QList<QRectF> candidates;
    const double now = m_env.clock ? m_env.clock->uptime() : 0;
    if (m_env.tree && ElementDetector::isAvailable(*m_env.tree) && !m_resting.isResting(under->pid, now)) {
        const QRectF f = m_env.displayFrame;
        const QPointF global(p.x() + f.x(), m_env.mainDisplayHeight - (p.y() + f.y()));
        AccessibilityTree& tree = *m_env.tree;
        tree.setDeadline(QDeadlineTimer(qint64(detectionBudgetMs)));
        const QList<ElementDetector::DetectedElement> chain =
            ElementDetector::elementChain(tree, global, under->pid, maxDepth);
        // A program that answers this slowly would stall every drag step.
        if (tree.overran())
            m_resting.overran(under->pid, now);
        tree.setDeadline(QDeadlineTimer(QDeadlineTimer::Forever));
        for (const ElementDetector::DetectedElement& e : chain) {
            const QRectF r = localRect(e.frame);
            if (r.width() >= minimumSide && r.height() >= minimumSide)
                candidates.append(r);
        }
        if (candidates.isEmpty() && !m_woken.contains(under->pid)) {
            m_woken.insert(under->pid);
            ElementDetector::enableAccessibility(under->pid);
        }
    }
    candidates.append(under->rect);
    ElementDetector::debug(QStringLiteral("snap refresh at (%1, %2) win.pid=%3 candidates=%4")
                               .arg(p.x(), 0, 'f', 2)
                               .arg(p.y(), 0, 'f', 2)
                               .arg(under->pid)
                               .arg(candidates.size()));
    return candidates;
}

}  // namespace NebrikShared
