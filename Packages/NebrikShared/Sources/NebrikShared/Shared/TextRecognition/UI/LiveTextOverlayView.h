#pragma once
// Live Text over an image view: the recognised words and QR codes of the image
// laid over it, selectable with the pointer (a press on a word and a drag across
// the text), and copied with the copy key. A child widget of the view it covers,
// following its size; when the image does not fill the view, imageArea tells
// where it is drawn. Its state is a LiveTextOverlay, which the view draws and
// forwards the pointer to.
#include "NebrikShared/Shared/TextRecognition/LiveTextOverlay.h"

#include <QRectF>
#include <QWidget>
#include <optional>

namespace Platform {
class Pasteboard;
}

namespace NebrikShared {

class LiveTextOverlayView : public QWidget {
    Q_OBJECT
public:
    // Lays the overlay over imageView (its parent); the selection is copied to
    // `pasteboard` (none: nothing is copied).
    LiveTextOverlayView(QWidget* imageView, Platform::Pasteboard* pasteboard);

    LiveTextOverlay* overlay() const { return m_overlay; }

    // Where the image is drawn in the view; the whole view when not set.
    void setImageArea(std::optional<QRectF> area);
    QRectF imageArea() const;

    // Writes the selected text to the pasteboard as the program's own derived
    // write; false without a selection or a pasteboard.
    bool copySelection();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPointF toArea(const QPointF& point) const;
    void updateCursor(const QPointF& point);

    LiveTextOverlay* m_overlay;
    Platform::Pasteboard* m_pasteboard = nullptr;
    std::optional<QRectF> m_imageArea;
};

}  // namespace NebrikShared
