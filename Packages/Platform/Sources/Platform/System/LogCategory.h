#pragma once
// The logging category of the platform layer's own diagnostics
// ("stikto.platform"). Its lines reach the launch log through the program's Qt
// message handler; debug lines are off unless QT_LOGGING_RULES turns them on.
#include <QLoggingCategory>

namespace Platform {

Q_DECLARE_LOGGING_CATEGORY(lcPlatform)

}  // namespace Platform
