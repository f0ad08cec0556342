#include "NebrikPasteboard/LogCategory.h"

namespace NebrikPasteboard {

Q_LOGGING_CATEGORY(lcPasteboard, "stikto.pasteboard", QtInfoMsg)

}  // namespace NebrikPasteboard
