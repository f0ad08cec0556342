#include "Platform/System/LogCategory.h"

namespace Platform {

Q_LOGGING_CATEGORY(lcPlatform, "stikto.platform", QtInfoMsg)

}  // namespace Platform
