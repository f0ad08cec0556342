#pragma once

namespace NebrikShared {

// Whether the desktop currently shows a dark appearance.
namespace SystemAppearance {

// Asks the desktop each time: the portal's colour-scheme setting when a portal
// states one, else the lightness of the application palette's window colour.
bool isDark();

}  // namespace SystemAppearance

}  // namespace NebrikShared
