#pragma once
// Installing a distribution package on the user's request, through the
// system's package service (PackageKit), which has polkit ask for the
// administrator's password. Main thread.
#include <QString>
#include <functional>
#include <optional>

namespace Platform {

class PackageInstalling {
public:
    virtual ~PackageInstalling() = default;
    // Whether the service runs (or can be started) on this system.
    virtual bool isAvailable() = 0;
    // Installs the package by its exact name; `done` gets nothing on success,
    // else the service's own words, once, on the main thread.
    virtual void install(const QString& package, std::function<void(std::optional<QString> error)> done) = 0;
};

}  // namespace Platform
