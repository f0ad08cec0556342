#pragma once
// The logging category of the shared services's own diagnostics
// ("stikto.shared"). Its lines reach the launch log through the program's Qt
// message handler; debug lines are off unless QT_LOGGING_RULES turns them on.
#include <QLoggingCategory>

namespace NebrikShared {

Q_DECLARE_LOGGING_CATEGORY(lcShared)

}  // namespace NebrikShared
