#pragma once
// org.freedesktop.Application on the session bus: Activate, Open and
// ActivateAction, turned into checked requests for the ApplicationService.
// Calls with arguments that fail the checks are answered with
// org.freedesktop.DBus.Error.InvalidArgs and go no further. Activate and the
// plain actions are answered once queued; Open once it has been handled (what
// it asks to pin is then kept on disk, and what the clipboard held once read),
// the "pinClipboard" action likewise, and the "pin" action too, with the
// error app.nebrik.stikto.Error.NothingToPin when nothing could be pinned.
// Each is answered app.nebrik.stikto.Error.NotKept, saying why in words,
// when what it asks to pin could not be kept on disk (a full disk, a data
// folder that refuses writes, another copy of Stikto using the data folder):
// nothing of that call is carried out. An
// Open whose every file is one that is not there or is never opened (a FIFO,
// a device) is answered with that error at once, naming each file and why,
// and goes no further. A call the program ends before handling is answered
// with org.freedesktop.DBus.Error.Failed.
//
// An Open of more than openCheckedApartFrom characters (a note of megabytes in
// a pin URL) is checked on a worker, so that the event loop goes on; the calls
// that arrive meanwhile and pass their checks wait for it and go on in the
// order they came. A call refused by its checks is answered at once.
//
// The session bus is the user's own, so calls are accepted from any of its
// peers, as the interface expects; their arguments are what is checked.
#include "StiktoApp/AppLifecycle/ApplicationService.h"

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <QVariantList>
#include <QVariantMap>
#include <deque>
#include <functional>
#include <optional>

namespace StiktoApp {

class ApplicationDBusAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")
    Q_CLASSINFO("D-Bus Introspection", "  <interface name=\"org.freedesktop.Application\">\n"
                                       "    <method name=\"Activate\">\n"
                                       "      <arg type=\"a{sv}\" name=\"platform_data\" direction=\"in\"/>\n"
                                       "    </method>\n"
                                       "    <method name=\"Open\">\n"
                                       "      <arg type=\"as\" name=\"uris\" direction=\"in\"/>\n"
                                       "      <arg type=\"a{sv}\" name=\"platform_data\" direction=\"in\"/>\n"
                                       "    </method>\n"
                                       "    <method name=\"ActivateAction\">\n"
                                       "      <arg type=\"s\" name=\"action_name\" direction=\"in\"/>\n"
                                       "      <arg type=\"av\" name=\"parameter\" direction=\"in\"/>\n"
                                       "      <arg type=\"a{sv}\" name=\"platform_data\" direction=\"in\"/>\n"
                                       "    </method>\n"
                                       "  </interface>\n")
public:
    static inline const QString nothingToPinError = QStringLiteral("app.nebrik.stikto.Error.NothingToPin");
    static inline const QString notKeptError = QStringLiteral("app.nebrik.stikto.Error.NotKept");
    static constexpr qsizetype openCheckedApartFrom = 256 * 1024;

    // Made as a child of the service, which is the object exported on the bus.
    ApplicationDBusAdaptor(ApplicationService& service, const QDBusConnection& connection);
    // Waits for an Open being checked; it and the calls waiting behind it are
    // answered that they were not carried out.
    ~ApplicationDBusAdaptor() override;

public Q_SLOTS:
    void Activate(const QVariantMap& platformData, const QDBusMessage& message);
    void Open(const QStringList& uris, const QVariantMap& platformData, const QDBusMessage& message);
    void ActivateAction(const QString& actionName, const QVariantList& parameter, const QVariantMap& platformData,
                        const QDBusMessage& message);

private:
    void refuse(const QDBusMessage& message, const QString& error);
    // Runs the step now, or after the Open being checked and the steps before
    // it; `unanswered` is the call the step answers.
    void inTurn(std::function<void()> step, std::optional<QDBusMessage> unanswered);
    // Submits the request in its turn; the call is answered then.
    void submitInTurn(ApplicationRequest request, const QDBusMessage& message);
    // An Open once checked: refused, or submitted and answered once handled.
    void opened(ParsedRequest parsed, const QDBusMessage& message, bool asKeys);

    ApplicationService& m_service;
    QDBusConnection m_connection;
    struct Waiting {
        std::function<void()> step;
        std::optional<QDBusMessage> unanswered;
    };
    bool m_checking = false;
    std::optional<QDBusMessage> m_checkingMessage;
    std::deque<Waiting> m_waiting;
    // Last: joined before the rest goes.
    QThreadPool m_checker;
};

}  // namespace StiktoApp
