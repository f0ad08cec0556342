#pragma once
// The widget in which an annotation document is shown and edited: the image
// fitted and centred (zoomed by the wheel in the select tool), a checkerboard
// under its transparent parts, the document through the renderer, and chrome
// over it in view points (crop dimming, hover outline, selection frames and
// handles, the magnifier's dial, the drafted effect's border, the marquee, the
// opacity readout). It owns no document: it reads the editor's state on every
// use and turns input into calls on the editor. The logic lives in
// AnnotationCanvasLogic; this widget forwards events to it and paints.
//
// A host creates it over an editor, sets the editor's onChange to call
// controllerDidChange() (the view does not observe the editor by itself) and
// puts it into a window. Pinches reach it through the route the host gives.
// Main thread only.
#include "NebrikShared/Capture/Annotation/AnnotationCanvasLogic.h"

#include "Platform/Concurrency/Scheduler.h"

#include <QByteArray>
#include <QHash>
#include <QPointF>
#include <QRectF>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QMimeData;

namespace Platform {
class Pasteboard;
}
class QPixmap;

namespace NebrikShared {

class AnnotationCanvasCursors;
class InlineTextField;

class AnnotationCanvasView final : public QWidget {
    Q_OBJECT
public:
    struct Services {
        // Registers (and unregisters) the view's pinch handler with the
        // sticker windows' pinch router: magnification and the pointer in
        // global points, y up; true when used.
        std::function<void(QObject* owner, std::function<bool(double, QPointF)> handler)> attachPinch;
        std::function<void(QObject* owner)> detachPinch;
        // The largest cursor the window system takes; asked once per view by default.
        std::function<std::optional<QSize>()> largestCursor;
        // The clipboard the keys copy to and paste from: its change count and
        // pictures, and the plain text the in-place field copies and pastes.
        // Unset, the keys that use it do nothing.
        Platform::Pasteboard* pasteboard = nullptr;
    };

    // The scheduler times the readout and the cursor refresh; it must outlive the view.
    AnnotationCanvasView(AnnotationCanvasEditor& editor, Platform::Scheduler& scheduler, Services services,
                         QWidget* parent = nullptr);
    ~AnnotationCanvasView() override;

    // Host callbacks.
    std::function<void()> onEscape;
    std::function<void()> onConfirm;
    std::function<void(double step)> onRegionZoom;
    // The point (window coordinates) belongs to the host's own chrome.
    std::function<bool(QPointF windowPoint)> hostChromeClaimsPoint;
    // Each cursor the view sets, by name (test programs print them).
    std::function<void(const AnnotationCanvasCursor&)> onCursorSet;
    // Each opacity readout shown ("70%").
    std::function<void(const QString&)> onOpacityReadout;

    bool isCropRegionMode() const { return m_logic.isCropRegionMode(); }
    void setCropRegionMode(bool on);
    bool isEditingText() const { return m_logic.inlineOpen(); }
    // The in-place editor of texts, badge labels and the watermark.
    InlineTextField& inlineField() const { return *m_field; }
    double zoomScale() const { return m_logic.mapping().zoomScale(); }
    const AnnotationCanvasLogic& logic() const { return m_logic; }
    AnnotationCanvasLogic& logic() { return m_logic; }

    // Brings the view in line with the editor after any change.
    void controllerDidChange();
    // Applies a change of a drag and repaints only the region it touches
    // before and after.
    void changeWithinDirtyRect(const std::function<void()>& change);

    // The crop-region interface of hosts that draw their own crop chrome.
    struct CropChrome {
        QRectF imageRect;
        QRectF cropRect;
    };
    std::optional<CropChrome> cropChromeGeometry() const;
    void setCropRect(const QRectF& viewRect);
    double imagePixelLength(double viewLength) const { return viewLength / m_logic.mapping().imageScale(); }
    std::optional<QRectF> interactionDirtyRect() const { return m_logic.interactionDirtyRect(); }

    // The opacity readout at a view point, gone 0.2 s after the last call.
    void showOpacityReadout(double opacity, QPointF at);
    std::optional<QString> opacityReadoutText() const;

    // One pinch step at a global point (y up); true when it was used.
    bool routeMagnify(double magnification, QPointF globalPointer, Qt::KeyboardModifiers modifiers);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void applyCursor(const AnnotationCanvasCursor& cursor);
    void applyAdjustment(const AnnotationCanvasLogic::Adjustment& adjustment);
    void modifierKey(QKeyEvent* event, bool pressed);
    void press(QMouseEvent* event);
    void applyPointerResult(const AnnotationCanvasLogic::PointerResult& result);
    AnnotationCanvasLogic::KeyInput keyInput(const QKeyEvent* event) const;
    void applyKeyResult(const AnnotationCanvasLogic::KeyResult& result);
    void installKeyServices();
    bool pasteSystemImage();
    void wireField();
    bool hostClaims(QPointF viewPoint) const;
    bool isFrontmostAt(QPoint globalQt) const;
    std::optional<QByteArray> readDragData(const QMimeData& data, const QString& type) const;
    void paintChrome(QPainter& painter);
    void reportSlowPass(double startSeconds) const;

    AnnotationCanvasEditor& m_editor;
    Platform::Scheduler& m_scheduler;
    Services m_services;
    AnnotationCanvasLogic m_logic;
    std::unique_ptr<AnnotationCanvasCursors> m_cursors;
    std::unique_ptr<InlineTextField> m_field;
    // Our own count of quick presses (Qt's double-click event loses a third).
    AnnotationCanvasLogic::ClickCounter m_clicks;
    bool m_leftDown = false;
    std::optional<QString> m_readoutText;
    QPointF m_readoutAt;
    Platform::ScheduledAction m_readoutClear;
    // A pen ring or badge too large for a cursor, drawn at the pointer.
    std::optional<AnnotationCanvasCursor> m_chromeCursor;
    QPointF m_pointer;
    bool m_suppressBlanketInvalidation = false;
    bool m_pinchAttached = false;
    bool m_dragCanImport = false;
    // The file lists of the drag under way, read once when it entered.
    QHash<QString, QByteArray> m_dragFileLists;
};

}  // namespace NebrikShared
