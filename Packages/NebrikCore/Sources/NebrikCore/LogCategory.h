#pragma once
// The logging category of the core models's own diagnostics ("stikto.core").
// Its lines reach the launch log through the program's Qt message handler;
// debug lines are off unless QT_LOGGING_RULES turns them on.
#include <QLoggingCategory>

namespace NebrikCore {

Q_DECLARE_LOGGING_CATEGORY(lcCore)

}  // namespace NebrikCore
