#pragma once
// Other programs' user-interface elements under a point: the chain from the
// deepest element outwards through its containers, each element's role and
// the text it shows. The tree is read through AccessibilityTree (AT-SPI on the
// desktop, a fake in tests). Points and frames are global pixels with the
// origin at the top left of the main display. Main thread.
#include "Platform/Accessibility/AtSpiClient.h"

#include <QDeadlineTimer>
#include <QHash>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <optional>

namespace NebrikShared {

using AccessibleRef = Platform::AtSpiRef;

class AccessibilityTree {
public:
    virtual ~AccessibilityTree() = default;
    // The bus answers: other programs' elements can be read at all.
    virtual bool isTrusted() = 0;
    // Calls after this give up at the deadline and say so.
    virtual void setDeadline(QDeadlineTimer deadline) = 0;
    virtual bool overran() = 0;
    // The deepest element of the process at the point.
    virtual std::optional<AccessibleRef> elementAt(qint64 pid, QPointF point) = 0;
    virtual std::optional<QRectF> frame(const AccessibleRef& ref) = 0;
    virtual std::optional<AccessibleRef> parent(const AccessibleRef& ref) = 0;
    virtual std::optional<QString> role(const AccessibleRef& ref) = 0;
    // The texts an element offers, in the order they are tried.
    virtual QList<std::optional<QString>> texts(const AccessibleRef& ref) = 0;
};

// The tree over AT-SPI: the deepest element is reached by asking each element
// for its child at the point, from the application's window that holds it.
// The client must outlive the tree.
class AtSpiAccessibilityTree final : public AccessibilityTree {
public:
    explicit AtSpiAccessibilityTree(Platform::AtSpiClient& client) : m_client(client) {}
    bool isTrusted() override;
    void setDeadline(QDeadlineTimer deadline) override;
    bool overran() override;
    std::optional<AccessibleRef> elementAt(qint64 pid, QPointF point) override;
    std::optional<QRectF> frame(const AccessibleRef& ref) override;
    std::optional<AccessibleRef> parent(const AccessibleRef& ref) override;
    std::optional<QString> role(const AccessibleRef& ref) override;
    QList<std::optional<QString>> texts(const AccessibleRef& ref) override;

private:
    Platform::AtSpiClient& m_client;
};

namespace ElementDetector {

struct DetectedElement {
    AccessibleRef element;
    QRectF frame;
    // The innermost element's role ("push button", "password text", ...); empty for the others.
    QString role;
};

// Roles named by the detection.
inline const QString webAreaRole = QStringLiteral("document web");
inline const QString passwordRole = QStringLiteral("password text");
// A container within this of its child on every side adds no level.
inline constexpr double sameSizeTolerance = 2.0;

// Not in the App Store channel, and the bus answers.
bool isAvailable(AccessibilityTree& tree);
// Innermost first; a container of the same size as the last entry is skipped.
QList<DetectedElement> elementChain(AccessibilityTree& tree, QPointF point, qint64 pid, int maxDepth);
// The first of the element's text, name, description and selection that is
// not blank, untrimmed.
std::optional<QString> text(AccessibilityTree& tree, const AccessibleRef& element);
// Programs here cannot be woken one by one: the only switch is the session's
// accessibility setting, which is the user's to make. Writes the debug line.
void enableAccessibility(qint64 pid);

// "[AX] " lines on standard error while NEBRIK_AX_DEBUG is set.
void debug(const QString& line);

// Programs whose last look-up overran its budget, left alone for a second
// (times in seconds of uptime): a hung program then stalls the overlay at
// most once a second, and one slow answer on a busy machine does not end
// picking in that program for the rest of the session.
class RestingPrograms {
public:
    bool isResting(qint64 pid, double now) const { return now < m_until.value(pid, -1); }
    void overran(qint64 pid, double now) { m_until.insert(pid, now + restSeconds); }

    static constexpr double restSeconds = 1.0;

private:
    QHash<qint64, double> m_until;
};

}  // namespace ElementDetector
}  // namespace NebrikShared
