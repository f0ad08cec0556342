#include "StiktoApp/AppLifecycle/ProcessEnd.h"

#include "Platform/Defaults/UserDefaults.h"

#include <cstdio>
#include <cstdlib>

namespace StiktoApp {

void endProcessAtOnce(Platform::UserDefaults& defaults, int status)
{
    defaults.synchronize();
    std::fflush(nullptr);
    std::quick_exit(status);
}

}  // namespace StiktoApp
