#pragma once
// Where the notices of Stikto's go so that none covers another's text: side
// by side in rows no wider than the screen's free area, the rows one under
// the other, the whole block in the middle of the area, or, where another
// window of Stikto's (the main window) lies there, at the place nearest the
// middle that keeps clear of it. Only when the block does not fit on the
// screen at all are they cascaded, each a step off the one before, its title
// in sight.
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace StiktoApp::NoticePlaces {

// Between two notices.
inline constexpr int gap = 12;
// The step of the cascade, and of the search for a place clear of the others.
inline constexpr int cascadeStep = 28;
inline constexpr int searchStep = 8;

// The top-left of each window of these sizes (their frames), in order, in `area`.
QList<QPoint> arrange(const QRect& area, const QList<QSize>& sizes, const QList<QRect>& others = {});

}  // namespace StiktoApp::NoticePlaces
