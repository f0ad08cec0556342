#pragma once
// The application's mark, drawn in code at any size: a stem that turns into a
// round bowl open towards the lower left, with a dot in the bowl's centre, in an
// 18 x 18 design box centred in the rectangle it is drawn in and as large as its
// shorter side. Strokes are 2/18 of the side wide with rounded ends.
//
// The application icon is the mark on a rounded sticky-note tile; the icon
// installed for the desktop (app.nebrik.stikto.svg) is the same drawing as SVG.
#include <QColor>
#include <QIcon>
#include <QPainter>
#include <QRectF>
#include <QString>

namespace StiktoApp::StiktoMark {

// The mark as a template: tinted for its context when drawn (the palette's
// window-text colour; the disabled one for a disabled icon). Its nominal size is
// side x side; it draws sharply at any size.
QIcon image(qreal side);
// What a template mark says to assistive technology: the product's display name.
QString accessibilityDescription();
// The mark in the given colour, whatever the context.
QIcon image(qreal side, const QColor& color);

// The mark in a colour within the rectangle. An inactive painter draws nothing.
void draw(QPainter& painter, const QRectF& rect, const QColor& color);

// The application icon (tile and mark) at any size, and its drawing.
QIcon applicationIcon();
void drawApplicationIcon(QPainter& painter, const QRectF& rect);

// The tray's icon: the application icon with a dark edge, so that it reads on
// dark and light panels alike (a template mark in one colour vanishes on one of
// them). Desktops that recolour symbolic icons find the installed
// app.nebrik.stikto-symbolic instead.
QIcon trayIcon();
void drawTrayIcon(QPainter& painter, const QRectF& rect);

}  // namespace StiktoApp::StiktoMark
