#include "NebrikShared/Capture/Screenshot/ElementDetector.h"

#include "NebrikShared/Shared/System/BuildTarget.h"

#include <QStringList>
#include <cmath>
#include <cstdio>

namespace NebrikShared {

namespace {

QString pointText(QPointF p)
{
    return QStringLiteral("(%1, %2)").arg(p.x(), 0, 'f', 2).arg(p.y(), 0, 'f', 2);
}

QString rectText(const QRectF& r)
{
    return QStringLiteral("(%1, %2, %3, %4)")
        .arg(r.x(), 0, 'f', 2)
        .arg(r.y(), 0, 'f', 2)
        .arg(r.width(), 0, 'f', 2)
        .arg(r.height(), 0, 'f', 2);
}

bool sameSize(const QRectF& a, const QRectF& b)
{
    const double t = ElementDetector::sameSizeTolerance;
    return std::abs(a.x() - b.x()) <= t && std::abs(a.y() - b.y()) <= t && std::abs(a.width() - b.width()) <= t &&
           std::abs(a.height() - b.height()) <= t;
}

}  // namespace

bool AtSpiAccessibilityTree::isTrusted()
{
    return m_client.isConnected();
}

void AtSpiAccessibilityTree::setDeadline(QDeadlineTimer deadline)
{
    m_client.setDeadline(deadline);
    m_client.clearTimedOut();
}

bool AtSpiAccessibilityTree::overran()
{
    return m_client.timedOut();
}

std::optional<AccessibleRef> AtSpiAccessibilityTree::elementAt(qint64 pid, QPointF point)
{
    const std::optional<AccessibleRef> app = m_client.application(pid);
    if (!app)
        return std::nullopt;
    const QPoint p = point.toPoint();
    std::optional<AccessibleRef> at;
    for (const AccessibleRef& window : m_client.children(*app)) {
        const std::optional<QRect> box = m_client.extents(window);
        if (box && box->contains(p)) {
            at = window;
            break;
        }
    }
    // A depth beyond any real interface stops a program that answers in circles.
    for (int depth = 0; at && depth < 64; ++depth) {
        const std::optional<AccessibleRef> child = m_client.accessibleAtPoint(*at, p);
        if (!child || *child == *at)
            break;
        at = child;
    }
    return at;
}

std::optional<QRectF> AtSpiAccessibilityTree::frame(const AccessibleRef& ref)
{
    const std::optional<QRect> box = m_client.extents(ref);
    return box ? std::optional<QRectF>(QRectF(*box)) : std::nullopt;
}

std::optional<AccessibleRef> AtSpiAccessibilityTree::parent(const AccessibleRef& ref)
{
    return m_client.parent(ref);
}

std::optional<QString> AtSpiAccessibilityTree::role(const AccessibleRef& ref)
{
    return m_client.roleName(ref);
}

QList<std::optional<QString>> AtSpiAccessibilityTree::texts(const AccessibleRef& ref)
{
    return {m_client.text(ref), m_client.name(ref), m_client.description(ref), m_client.selectedText(ref)};
}

namespace ElementDetector {

void debug(const QString& line)
{
    if (qEnvironmentVariableIsSet("NEBRIK_AX_DEBUG"))
        std::fprintf(stderr, "[AX] %s\n", qPrintable(line));
}

bool isAvailable(AccessibilityTree& tree)
{
    return BuildTarget::current().axElementDetectionEnabled() && tree.isTrusted();
}

QList<DetectedElement> elementChain(AccessibilityTree& tree, QPointF point, qint64 pid, int maxDepth)
{
    QList<DetectedElement> chain;
    std::optional<AccessibleRef> at = tree.elementAt(pid, point);
    if (!at) {
        debug(QStringLiteral("hit pid=%1 at %2 FAILED err=%3")
                  .arg(pid)
                  .arg(pointText(point))
                  .arg(tree.overran() ? QStringLiteral("timeout") : QStringLiteral("none")));
        return chain;
    }
    const QString role = tree.role(*at).value_or(QString());
    debug(QStringLiteral("hit pid=%1 at %2 ok role=%3")
              .arg(pid)
              .arg(pointText(point))
              .arg(role.isEmpty() ? QStringLiteral("?") : role));
    for (int depth = 0; at && depth < maxDepth; ++depth) {
        const std::optional<QRectF> f = tree.frame(*at);
        if (f && f->width() >= 1 && f->height() >= 1 && (chain.isEmpty() || !sameSize(chain.last().frame, *f)))
            chain.append({*at, *f, chain.isEmpty() && depth == 0 ? role : QString()});
        at = tree.parent(*at);
    }
    QStringList frames;
    for (const DetectedElement& e : chain)
        frames << rectText(e.frame);
    debug(QStringLiteral("chain pid=%1 levels=%2 frames=[%3]").arg(pid).arg(chain.size()).arg(frames.join(u", ")));
    return chain;
}

std::optional<QString> text(AccessibilityTree& tree, const AccessibleRef& element)
{
    for (const std::optional<QString>& t : tree.texts(element))
        if (t && !t->trimmed().isEmpty())
            return t;
    return std::nullopt;
}

void enableAccessibility(qint64 pid)
{
    debug(QStringLiteral("enableAccessibility pid=%1 manual=unsupported enhanced=unsupported").arg(pid));
}

}  // namespace ElementDetector
}  // namespace NebrikShared
