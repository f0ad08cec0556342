#pragma once
// PackageKit on the system bus: resolves a package name to the package the
// distribution offers, then asks for it to be installed (only trusted
// packages); polkit asks the person for the password. Nothing but a package
// name that the caller chose from its own table reaches it. Main thread.
#include "Platform/System/PackageInstalling.h"

#include <QDBusConnection>
#include <QObject>

namespace Platform {

class PackageKitInstaller final : public QObject, public PackageInstalling {
    Q_OBJECT
public:
    // The system bus; tests pass a bus with a stand-in service of their own.
    explicit PackageKitInstaller(QDBusConnection bus = QDBusConnection::systemBus(), QObject* parent = nullptr);

    bool isAvailable() override;
    void install(const QString& package, std::function<void(std::optional<QString> error)> done) override;

    static constexpr const char* serviceName = "org.freedesktop.PackageKit";

private:
    QDBusConnection m_bus;
};

}  // namespace Platform
