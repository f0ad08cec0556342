#include "NebrikCore/LogCategory.h"

namespace NebrikCore {

Q_LOGGING_CATEGORY(lcCore, "stikto.core", QtInfoMsg)

}  // namespace NebrikCore
