#pragma once
// The logging category of the pasteboard package's own diagnostics
// ("stikto.pasteboard"). Its lines reach the launch log through the program's
// Qt message handler; debug lines are off unless QT_LOGGING_RULES turns them
// on.
#include <QLoggingCategory>

namespace NebrikPasteboard {

Q_DECLARE_LOGGING_CATEGORY(lcPasteboard)

}  // namespace NebrikPasteboard
