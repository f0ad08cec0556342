#pragma once
// The logging category of the application's own diagnostics ("stikto.app"). Its
// lines reach the launch log through the program's Qt message handler; debug
// lines are off unless QT_LOGGING_RULES turns them on.
#include <QLoggingCategory>

namespace StiktoApp {

Q_DECLARE_LOGGING_CATEGORY(lcApp)

}  // namespace StiktoApp
