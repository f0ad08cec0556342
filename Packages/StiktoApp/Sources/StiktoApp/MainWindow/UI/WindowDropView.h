#pragma once
// The whole main window as one drop target for content to pin: files, web
// addresses, text, images and colours dragged from any program. While such a
// drag is over the window a tinted overlay with a dashed border and a label
// covers it; clicks still go through to the lists below.
//
// The drags are taken at the window itself, before its widgets: a drag of
// pinnable content is the window's wherever it is (over the lists, the
// sidebar or the toolbar). A sticker dragged from the list to a group in the
// sidebar, and drags of types nothing pins, are left to the widgets. The drop
// is handed to onDrop, whose answer takes or refuses it. Main thread only.
#include <QPointer>
#include <QWidget>
#include <functional>

class QMimeData;
class QWindow;

namespace StiktoApp {

// Draws the overlay; never takes mouse events.
class DropOverlayView final : public QWidget {
public:
    explicit DropOverlayView(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

class WindowDropView final : public QObject {
public:
    // Covers `window` (a top-level widget) from now on.
    explicit WindowDropView(QWidget& window);

    // Takes the drag's content; true when the drop was taken.
    std::function<bool(const QMimeData& data)> onDrop;

    DropOverlayView* overlay() const { return m_overlay; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void followNativeWindow();
    bool dragEvent(QEvent* event);
    void showOverlay();
    void hideOverlay();

    QWidget& m_window;
    DropOverlayView* m_overlay;
    QPointer<QWindow> m_native;
    // The drag over the window now is one the window takes.
    bool m_taking = false;
};

}  // namespace StiktoApp
