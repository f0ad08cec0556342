#pragma once
// One running copy of the program per session: the first start owns the session
// bus name (the bundle identifier, app.nebrik.stikto) with its
// ApplicationService exported at the matching object path (/app/nebrik/stikto);
// a later start finds the name taken and hands its URLs and files to the owner
// (Open), or asks it to come forward (Activate) when it has none.
//
// Claiming the name is one step on the bus, so two starts at the same moment
// cannot both become the owner. It needs no application object and writes
// nothing, which lets main() run it before anything else.
#include "StiktoApp/AppLifecycle/ApplicationService.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QString>
#include <QStringList>
#include <optional>

namespace StiktoApp::SingleInstance {

enum class Role {
    // This process owns the name and serves the interface.
    primary,
    // Another process owns the name.
    secondary,
    // No session bus, or the bus refused the name: the program runs on its own.
    alone
};

struct Claim {
    Role role = Role::alone;
    QString detail;  // why the program runs alone
};

QString serviceName();
QString objectPath();
inline const QString interfaceName = QStringLiteral("org.freedesktop.Application");

// The session bus connection the program uses for its service.
QDBusConnection sessionConnection();

// The process that owns the name, as the bus knows it; nothing when none does.
std::optional<qint64> ownerPid(QDBusConnection connection = sessionConnection());

// Exports the service on the connection and claims the name. On any role but
// primary the service is taken off the bus again.
Claim claim(ApplicationService& service, QDBusConnection connection = sessionConnection());

// Hands URIs to the owner of the name (Activate when there are none). Answers
// why it failed: the owner refused them or did not answer within the timeout.
// The default blocks without an event loop, as a second start has none.
std::optional<QString> handOff(const QStringList& uris, QDBusConnection connection = sessionConnection(),
                               QDBus::CallMode mode = QDBus::Block, int timeoutMs = 25000);

// Why an error answer to a handed-off request failed, in the interface
// language: the owner's own words when it refused, else what became of the
// call (no answer in time, nobody there to take it).
QString failureText(const QDBusMessage& answer);

}  // namespace StiktoApp::SingleInstance
