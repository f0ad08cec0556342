#include "NebrikShared/Shared/Settings/SettingsBinding.h"
