#pragma once
// The running executable's identity. On Linux the bundle identifier and version
// are compile-time constants of the executable; tests can replace them.
#include <QString>
#include <optional>

namespace Platform::MainBundle {

// "app.nebrik.stikto" in the shipped executable; absent only when a test clears it.
std::optional<QString> identifier();
// The version's short form ("0.1.0") and build number, absent when unknown.
std::optional<QString> shortVersion();
std::optional<QString> buildNumber();

// Test hooks: replace the compiled-in values for the rest of the process
// (nullopt clears the value). Call before anything reads them.
void setIdentifierForTesting(std::optional<QString> identifier);
void setVersionForTesting(std::optional<QString> shortVersion, std::optional<QString> buildNumber);

}  // namespace Platform::MainBundle
