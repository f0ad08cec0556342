#pragma once
// The notices and windows of Stikto's on the desktop that must not cover each
// other's text: as a notice is shown, the notices shown are arranged anew
// (NoticePlaces), each kept in the list while it lives.
class QWidget;

namespace StiktoApp::NoticeWindows {

// Arranges the notices shown with this one (shown, or about to be), clear of
// the windows kept clear where there is room.
void place(QWidget& window);
// A window notices keep clear of where there is room, never moved.
void keepClear(QWidget& window);

}  // namespace StiktoApp::NoticeWindows
