#pragma once
// Other programs' user-interface elements over AT-SPI, the desktop's
// accessibility bus: the bus's address comes from org.a11y.Bus on the session
// bus, a program is found among the registry's applications by its
// connection's process id, and an element is a (bus name, object path) pair.
//
// Only programs that registered when they started are there: nothing here
// switches accessibility on for the session (org.a11y.Status is never set).
//
// Every call waits at most its own limit and never past the deadline set
// with setDeadline(), so that one hung program cannot stall the caller; a call
// that ran out says so through timedOut(). Main thread.
#include <QDeadlineTimer>
#include <QHash>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>

class QDBusConnection;

namespace Platform {

struct AtSpiRef {
    QString service;
    QString path;
    friend bool operator==(const AtSpiRef&, const AtSpiRef&) = default;
};

class AtSpiClient {
public:
    // The process's client; it connects on first use.
    static AtSpiClient& shared();

    AtSpiClient();
    ~AtSpiClient();

    // Whether the accessibility bus answers (connecting once when not yet).
    bool isConnected();

    // Calls end by this deadline (forever: no deadline beyond each call's limit).
    void setDeadline(QDeadlineTimer deadline) { m_deadline = deadline; }
    bool timedOut() const { return m_timedOut; }
    void clearTimedOut() { m_timedOut = false; }

    // The registered application of a process.
    std::optional<AtSpiRef> application(qint64 pid);
    QList<AtSpiRef> children(const AtSpiRef& ref);
    // The child at a point in screen pixels (Component), nothing outside any.
    std::optional<AtSpiRef> accessibleAtPoint(const AtSpiRef& ref, QPoint screen);
    // The element's box in screen pixels (Component).
    std::optional<QRect> extents(const AtSpiRef& ref);
    std::optional<AtSpiRef> parent(const AtSpiRef& ref);
    std::optional<QString> roleName(const AtSpiRef& ref);
    std::optional<QString> name(const AtSpiRef& ref);
    std::optional<QString> description(const AtSpiRef& ref);
    // The Text interface's whole text, and its first selection.
    std::optional<QString> text(const AtSpiRef& ref);
    std::optional<QString> selectedText(const AtSpiRef& ref);
    // The Value interface: current, minimum and maximum (a scroll bar's position).
    struct Value {
        double current = 0;
        double minimum = 0;
        double maximum = 0;
    };
    std::optional<Value> value(const AtSpiRef& ref);

    // Longest wait of one call.
    static constexpr int callLimitMs = 250;

private:
    std::optional<QVariantList> call(const AtSpiRef& ref, const QString& interface, const QString& method,
                                     const QVariantList& arguments);
    std::optional<QVariant> property(const AtSpiRef& ref, const QString& interface, const QString& name);
    int waitMs();

    std::unique_ptr<QDBusConnection> m_bus;
    bool m_tried = false;
    QDeadlineTimer m_deadline{QDeadlineTimer::Forever};
    bool m_timedOut = false;
    QHash<qint64, AtSpiRef> m_applications;
};

}  // namespace Platform
