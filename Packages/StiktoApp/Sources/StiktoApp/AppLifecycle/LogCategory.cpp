#include "StiktoApp/AppLifecycle/LogCategory.h"

namespace StiktoApp {

Q_LOGGING_CATEGORY(lcApp, "stikto.app", QtInfoMsg)

}  // namespace StiktoApp
