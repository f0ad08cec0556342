#pragma once
// The tray icon's look while a recording runs: a red record symbol, an orange
// pause symbol while paused. A tray shows no text beside its icon, so the
// elapsed time is the icon's tooltip.
#include <QColor>
#include <QIcon>
#include <QString>

class QSystemTrayIcon;

namespace NebrikShared {

namespace RecordingStatusItemStyle {

inline const QColor kRunningColor{255, 59, 48};
inline const QColor kPausedColor{255, 149, 0};

QString symbolName(bool paused);
QColor symbolColor(bool paused);
// The symbol in its colour, drawn at the usual tray sizes.
QIcon image(bool paused);
// A blank and the time, minutes and two-digit seconds.
QString title(double elapsed);

// Live: the symbol, and the time 0:00 unless a time is shown already (the
// owner updates it with setElapsed). Idle: the idle icon, no time.
void apply(QSystemTrayIcon& tray, bool live, bool paused, const QIcon& idleImage);
void setElapsed(QSystemTrayIcon& tray, double elapsed);
// The tooltip that holds the time: "<stop text> <time>".
QString tooltip(const QString& title);

}  // namespace RecordingStatusItemStyle

}  // namespace NebrikShared
