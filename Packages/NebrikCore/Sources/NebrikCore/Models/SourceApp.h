#pragma once
// The application that content came from: its bundle identifier and display name,
// either of which may be unknown.
#include <QString>
#include <optional>

struct SourceApp {
    std::optional<QString> bundleID;
    std::optional<QString> name;

    bool operator==(const SourceApp&) const = default;
};
