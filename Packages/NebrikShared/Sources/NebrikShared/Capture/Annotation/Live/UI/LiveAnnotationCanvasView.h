#pragma once
// The transparent widget of the live canvas: hands the pointer to its logic in
// image points, runs the timers the logic asks for (Qt timers, which go on
// firing while a menu is open or a drag runs) and paints a frame of it. It
// shows the field text is typed into, the right-click menu its host fills,
// and takes pictures from the clipboard it is given and from drops.
#include "NebrikAnnotation/PixelBufferPool.h"
#include "NebrikShared/Capture/Annotation/AnnotationCanvasCursor.h"
#include "NebrikShared/Capture/Annotation/Canvas/AnnotationCanvasInlineState.h"
#include "NebrikShared/Capture/Annotation/Live/LiveCanvasLogic.h"

#include <QImage>
#include <QTimer>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace Platform {
class Pasteboard;
}

namespace NebrikShared {

class AnnotationCanvasCursors;
class AnnotationCanvasViewMapping;
class InlineTextField;
class LiveContextMenuPresenter;
class LiveTextFieldEditor;

class LiveAnnotationCanvasView final : public QWidget {
public:
    LiveAnnotationCanvasView(QWidget* parent, Platform::Scheduler& clock, Platform::Pasteboard& pasteboard,
                             NebrikAnnotation::PixelBufferPool& pixelBuffers);
    ~LiveAnnotationCanvasView() override;

    LiveCanvasLogic& logic() { return m_logic; }
    const LiveCanvasLogic& logic() const { return m_logic; }
    // The modifier keys changed while the pointer is held.
    void updateModifiers(Qt::KeyboardModifiers modifiers);

    // Modifiers the pointer's gestures leave out: a host's draw key held down
    // draws rather than selects, though it is also the program's Command key.
    void setIgnoredModifiers(Qt::KeyboardModifiers modifiers) { m_ignoredModifiers = modifiers; }
    Qt::KeyboardModifiers ignoredModifiers() const { return m_ignoredModifiers; }

    // The host of the right-click menu; it clears it before it goes.
    void setContextMenuHost(LiveContextMenuHost* host) { m_menuHost = host; }
    // A field opened or closed: the host gives the panel the keyboard or
    // takes it back. Its one host sets it.
    void setOnTextEditingChange(std::function<void()> changed) { m_onTextEditingChange = std::move(changed); }
    // Ctrl+V: the copied elements while nothing newer reached the clipboard,
    // else a picture the clipboard offers; false when nothing was pasted.
    bool pasteClipboard();
    // A picture from the clipboard at the pointer (the centre when it is elsewhere).
    bool pasteImage();
    // The clipboard's change count, which ties a copy.
    qint64 clipboardChangeCount() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    std::function<void()> m_onTextEditingChange;
    void applyCursor(const AnnotationCanvasCursor& cursor);
    void runTimer(LiveCanvasTimer timer, bool running);
    void wireField();
    void syncField();
    void showContextMenu(QPointF point);
    // The field's frame (at least 200 wide for a text) takes presses as a
    // text box would; presses elsewhere end the typing.
    bool pressIsOnField(QPointF point) const;

    Platform::Pasteboard& m_pasteboard;
    LiveCanvasLogic m_logic;
    std::array<QTimer, 3> m_timers;
    std::unique_ptr<AnnotationCanvasCursors> m_cursors;
    // A cursor larger than the window system takes, drawn at the pointer.
    std::optional<AnnotationCanvasCursor> m_chromeCursor;
    QPointF m_pointer;
    QImage m_laserLayer;
    std::unique_ptr<LiveTextFieldEditor> m_fieldEditor;
    std::unique_ptr<AnnotationCanvasViewMapping> m_fieldMapping;
    AnnotationCanvasInlineState m_fieldState;
    std::unique_ptr<InlineTextField> m_field;
    bool m_fieldDrag = false;
    LiveContextMenuHost* m_menuHost = nullptr;
    Qt::KeyboardModifiers m_ignoredModifiers;
    std::unique_ptr<LiveContextMenuPresenter> m_presenter;
};

}  // namespace NebrikShared
