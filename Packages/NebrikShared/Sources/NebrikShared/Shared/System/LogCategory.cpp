#include "NebrikShared/Shared/System/LogCategory.h"

namespace NebrikShared {

Q_LOGGING_CATEGORY(lcShared, "stikto.shared", QtInfoMsg)

}  // namespace NebrikShared
