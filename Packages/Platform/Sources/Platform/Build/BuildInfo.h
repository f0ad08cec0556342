#pragma once
// What this build was configured with: the bundle identifier, the distribution
// channel, the version and the build number (the STIKTO_BUNDLE_IDENTIFIER,
// STIKTO_CHANNEL and STIKTO_BUILD_NUMBER settings and the project's version).
// They live in one generated file, so that changing one recompiles that file
// alone and every other compile command stays the same for the compiler cache.
// Configuring refuses a channel other than "direct" or "appStore".
#include <QString>

namespace Platform::BuildInfo {
QString bundleIdentifier();
QString channel();
QString version();
QString buildNumber();
}  // namespace Platform::BuildInfo
