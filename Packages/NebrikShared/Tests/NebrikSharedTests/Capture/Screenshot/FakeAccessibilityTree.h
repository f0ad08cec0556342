#pragma once
// Another program's accessibility tree for element picking's tests: elements
// with frames (global pixels, y down), parents and roles, and the deepest
// element at a point; it counts its calls and can overrun its deadline.
#include "NebrikShared/Capture/Screenshot/ElementDetector.h"

#include <QHash>

namespace NebrikShared::Testing {

class FakeAccessibilityTree final : public AccessibilityTree {
public:
    struct Node {
        QString parent;
        QRectF frame;
        QString role;
        QString text;
    };
    bool trusted = true;
    bool overrun = false;
    // False: role questions go unanswered, as from a program too busy to answer in time.
    bool rolesAnswer = true;
    qint64 pid = 0;
    QHash<QString, Node> nodes;
    // The deepest element for a point: the smallest frame holding it.
    int hits = 0;

    bool isTrusted() override { return trusted; }
    void setDeadline(QDeadlineTimer) override {}
    bool overran() override { return overrun; }
    std::optional<AccessibleRef> elementAt(qint64 p, QPointF point) override
    {
        ++hits;
        if (p != pid || overrun)
            return std::nullopt;
        std::optional<QString> best;
        for (auto it = nodes.begin(); it != nodes.end(); ++it)
            if (it->frame.contains(point) && (!best || it->frame.width() * it->frame.height() <
                                                           nodes[*best].frame.width() * nodes[*best].frame.height()))
                best = it.key();
        return best ? std::optional<AccessibleRef>(ref(*best)) : std::nullopt;
    }
    std::optional<QRectF> frame(const AccessibleRef& r) override
    {
        return nodes.contains(r.path) ? std::optional<QRectF>(nodes[r.path].frame) : std::nullopt;
    }
    std::optional<AccessibleRef> parent(const AccessibleRef& r) override
    {
        if (!nodes.contains(r.path) || nodes[r.path].parent.isEmpty())
            return std::nullopt;
        return ref(nodes[r.path].parent);
    }
    std::optional<QString> role(const AccessibleRef& r) override
    {
        if (!rolesAnswer)
            return std::nullopt;
        return nodes.contains(r.path) ? std::optional<QString>(nodes[r.path].role) : std::nullopt;
    }
    QList<std::optional<QString>> texts(const AccessibleRef& r) override
    {
        if (!nodes.contains(r.path))
            return {};
        return {std::nullopt, QStringLiteral("  \n"), nodes[r.path].text};
    }
    static AccessibleRef ref(const QString& path) { return {QStringLiteral(":1.9"), path}; }
};

}  // namespace NebrikShared::Testing
