#include "NebrikShared/Shared/Settings/SystemAppearance.h"

#include "Platform/Appearance/SystemColorScheme.h"

namespace NebrikShared {

namespace SystemAppearance {

bool isDark()
{
    return Platform::SystemColorScheme::isDark();
}

}  // namespace SystemAppearance

}  // namespace NebrikShared
