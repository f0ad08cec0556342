#include "NebrikShared/Capture/Screenshot/RegionElementMode.h"

#include <cmath>

namespace NebrikShared {

RegionElementMode::RegionElementMode(Environment environment) : m_env(std::move(environment)) {}

RegionElementMode::~RegionElementMode()
{
    *m_alive = false;
}

std::optional<RegionElementMode::Entry> RegionElementMode::highlighted() const
{
    if (!m_active || m_index < 0 || m_index >= m_chain.size())
        return std::nullopt;
    return m_chain[m_index];
}

bool RegionElementMode::enter(QPointF point)
{
    if (m_active || !m_armed || !m_env.tree || !ElementDetector::isAvailable(*m_env.tree))
        return false;
    m_active = true;
    m_lastQuery.reset();
    detect(point);
    return true;
}

void RegionElementMode::exit()
{
    if (!m_active)
        return;
    m_active = false;
    m_chain.clear();
    m_index = 0;
    m_needsPermission = false;
    m_lastQuery.reset();
    m_fallback.reset();
}

void RegionElementMode::clear()
{
    m_chain.clear();
    m_index = 0;
    m_lastQuery.reset();
    m_point.reset();
    m_fallback.reset();
}

QRectF RegionElementMode::localRect(const QRectF& g) const
{
    const QRectF f = m_env.displayFrame;
    const QRectF local(g.x() - f.x(), m_env.mainDisplayHeight - g.bottom() - f.y(), g.width(), g.height());
    return local.intersected(QRectF(QPointF(0, 0), f.size()));
}

void RegionElementMode::detect(QPointF p)
{
    if (!m_active)
        return;
    m_point = p;
    if (m_lastQuery && std::hypot(p.x() - m_lastQuery->x(), p.y() - m_lastQuery->y()) < requerySpacing) {
        if (m_env.changed)
            m_env.changed(p, m_fallback);
        return;
    }
    m_lastQuery = p;
    AccessibilityTree& tree = *m_env.tree;
    const bool available = ElementDetector::isAvailable(tree);
    m_needsPermission = !available;
    std::optional<PickableWindow> under;
    for (const PickableWindow& w : m_env.windows ? m_env.windows() : QList<PickableWindow>{})
        if (w.rect.contains(p)) {
            under = w;
            break;
        }
    QList<Entry> chain;
    bool coarse = false;
    const double now = m_env.clock ? m_env.clock->uptime() : 0;
    if (available && under && !m_resting.isResting(under->pid, now)) {
        const QRectF f = m_env.displayFrame;
        const QPointF global(p.x() + f.x(), m_env.mainDisplayHeight - (p.y() + f.y()));
        tree.setDeadline(QDeadlineTimer(qint64(detectionBudgetMs)));
        const QList<ElementDetector::DetectedElement> raw =
            ElementDetector::elementChain(tree, global, under->pid, maxDepth);
        const bool overran = tree.overran();
        if (overran) {
            m_resting.overran(under->pid, now);
            ElementDetector::debug(QStringLiteral("pid=%1 overran; resting").arg(under->pid));
        }
        tree.setDeadline(QDeadlineTimer(QDeadlineTimer::Forever));
        if (raw.isEmpty()) {
            coarse = true;
        } else {
            for (const ElementDetector::DetectedElement& e : raw) {
                const QRectF r = localRect(e.frame);
                if (r.width() >= minimumSide && r.height() >= minimumSide)
                    chain.append({e.element, r});
            }
            const QRectF inner = localRect(raw.first().frame);
            coarse = raw.first().role == ElementDetector::webAreaRole ||
                     (inner.width() >= coarseShare * under->rect.width() &&
                      inner.height() >= coarseShare * under->rect.height());
        }
        if (coarse && !overran && !m_woken.contains(under->pid)) {
            m_woken.insert(under->pid);
            ElementDetector::enableAccessibility(under->pid);
            scheduleRedetect(0);
        }
    }
    m_coarse = coarse;
    ElementDetector::debug(QStringLiteral("detect at (%1, %2) avail=%3 win.pid=%4 chain=%5")
                               .arg(p.x(), 0, 'f', 2)
                               .arg(p.y(), 0, 'f', 2)
                               .arg(available ? QStringLiteral("true") : QStringLiteral("false"))
                               .arg(under ? under->pid : -1)
                               .arg(chain.size()));
    m_chain = chain;
    m_index = 0;
    m_fallback = m_chain.isEmpty() ? under : std::nullopt;
    if (m_env.changed)
        m_env.changed(p, m_fallback);
}

void RegionElementMode::scheduleRedetect(int attempt)
{
    if (attempt >= maxRetries || !m_env.clock)
        return;
    const std::weak_ptr<bool> alive = m_alive;
    m_env.clock->after((attempt + 1) * 0.2, [this, alive, attempt] {
        if (alive.expired() || !m_active || !m_coarse || !m_point)
            return;
        m_lastQuery.reset();
        detect(*m_point);
        if (m_coarse)
            scheduleRedetect(attempt + 1);
    });
}

bool RegionElementMode::step(int delta)
{
    if (!m_active || m_chain.isEmpty())
        return false;
    const int next = std::clamp(m_index + delta, 0, int(m_chain.size()) - 1);
    if (next == m_index)
        return false;
    m_index = next;
    return true;
}

}  // namespace NebrikShared
