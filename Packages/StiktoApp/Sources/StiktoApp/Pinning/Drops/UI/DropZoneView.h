#pragma once
// The drop zone's window: a nearly clear band over the panel at the top of the
// screen and under it a card with the application's mark and a title, drawn
// highlighted while a drag is over it. It is an override-redirect window, as
// pop-up menus are, so that it comes up over the tray's own panel mid-drag
// without the window manager placing it, focusing it or keeping it off the
// panel. Drags of acceptable types are answered with copy and passed to the
// panel; it never takes the focus.
#include "StiktoApp/Pinning/Drops/DropZonePanel.h"

#include <QWidget>

namespace StiktoApp {

class DropZoneView final : public QWidget, public DropZonePresenting {
    Q_OBJECT
public:
    explicit DropZoneView(DropZonePanel& panel);

    void present(const QRectF& frame, double menuBarHeight) override;
    void dismiss() override { hide(); }
    void setTargeted(bool targeted) override;
    bool isTargeted() const { return m_targeted; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    DropZonePanel& m_panel;
    double m_menuBarHeight = DropZonePanel::minimumMenuBarHeight;
    bool m_targeted = false;
};

}  // namespace StiktoApp
