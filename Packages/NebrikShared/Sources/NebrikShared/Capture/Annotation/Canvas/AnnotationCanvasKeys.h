#pragma once
// The annotation canvas's keys: plain keys by their physical position first
// (sizes, the colour cycle, the space-bar move, delete, nudges, escape), then
// the tool letters and the recognition and translation toggles by the
// characters they type; Ctrl combinations by Qt's key (undo, redo, select
// all, duplicate, the layer order, the element clipboard). While an in-place
// field is open the field takes the keys. A key the canvas does not use is
// left unhandled, so that the host window sees it.
//
// It reaches the canvas only through `Canvas` and what lies outside the
// editor (the clipboard, the Live Text selection) only through the services
// it is given. Main thread only.
#include "NebrikShared/Capture/Annotation/AnnotationCanvasCursor.h"
#include "NebrikShared/Capture/Annotation/AnnotationCanvasEditor.h"
#include "NebrikShared/Capture/Annotation/Canvas/AnnotationCanvasWheel.h"

#include <QPointF>
#include <QString>
#include <Qt>
#include <functional>
#include <optional>

namespace NebrikShared {

class AnnotationCanvasKeys {
public:
    struct KeyInput {
        // The physical key as a virtual (ANSI) key code, or nothing.
        std::optional<quint32> keyCode;
        int qtKey = 0;
        Qt::KeyboardModifiers modifiers;
        // The characters the key types (empty with Ctrl: read `qtKey`).
        QString text;
        bool autoRepeat = false;
        // Where the pointer is, in view space, for the cursor a key changes.
        std::optional<QPointF> pointer;
    };
    struct KeyResult {
        bool handled = false;
        std::optional<AnnotationCanvasCursor> cursor;
        bool needsRedraw = false;
        // The host's escape callback is to run.
        bool escape = false;
        // A size change to show (the pen cursor, a refit).
        std::optional<AnnotationCanvasWheel::Adjustment> adjustment;
    };
    // What the keys reach outside the editor: the clipboard, the Live Text
    // selection, a picture's paste. Unset members do nothing.
    struct KeyServices {
        std::function<qint64()> pasteboardChangeCount;
        // Held elements and the change count at their copy.
        std::function<bool()> elementsHeld;
        std::function<std::optional<qint64>()> elementsCopiedAt;
        std::function<bool()> canImportPicture;
        // Inserts the clipboard's picture; true when it did.
        std::function<bool()> pasteSystemImage;
        // Copies the Live Text selection; true when there was text to copy.
        std::function<bool()> copyLiveText;
        bool hasEscape = false;
    };

    // What the keys ask of the canvas.
    struct Canvas {
        // The open field takes the key: whether it used it; nothing when no
        // field is open.
        std::function<std::optional<bool>(const KeyInput& key)> fieldKeyPress;
        // The cursor after a modifier change with the pointer at a view point.
        std::function<std::optional<AnnotationCanvasCursor>(QPointF view, Qt::KeyboardModifiers modifiers)> cursorAt;
        std::function<AnnotationCanvasCursor()> toolCursor;
        // A move of the selection with the space bar held ends.
        std::function<void()> endSpacePan;
    };

    // `services` and `wheel` must outlive the keys.
    AnnotationCanvasKeys(AnnotationCanvasEditor& editor, AnnotationCanvasWheel& wheel, const KeyServices& services,
                         Canvas canvas);

    KeyResult keyPressed(const KeyInput& key);
    KeyResult keyReleased(const KeyInput& key);

private:
    KeyResult commandKey(const KeyInput& key);
    KeyResult characterKey(const KeyInput& key);

    AnnotationCanvasEditor& m_editor;
    AnnotationCanvasWheel& m_wheel;
    const KeyServices& m_services;
    Canvas m_canvas;
};

}  // namespace NebrikShared
