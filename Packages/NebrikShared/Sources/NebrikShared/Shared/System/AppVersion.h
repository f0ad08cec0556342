#pragma once
// The version text of the about page and diagnostics: "1.4.2 (87)".
#include <QString>
#include <optional>

namespace NebrikShared {

namespace AppVersion {

// The main bundle's short version and build number as "<version> (<build>)";
// a missing part is shown as an em dash ("1.4.2 (—)", "— (—)").
QString displayString();
QString displayString(const std::optional<QString>& shortVersion, const std::optional<QString>& buildNumber);

}  // namespace AppVersion

}  // namespace NebrikShared
