#pragma once
// What the live canvas's parts (pointer gestures, commands, the right-click
// menu) ask of the canvas that owns the document, its history, selection,
// typing field and the host's settings. Each part holds it by reference and
// reaches the document only through it; the canvas answers for all of them,
// the parts' tests with one stand-in.
#include "LiveAnnotationTool.h"
#include "LiveCanvasHistory.h"
#include "LiveInkLifetime.h"
#include "LiveLaserTrail.h"
#include "LiveSelection.h"
#include "LiveTextField.h"
#include "LiveToolSizes.h"
#include "NebrikAnnotation/AnnotationDocument.h"
#include "NebrikAnnotation/AnnotationElement.h"
#include "NebrikAnnotation/AnnotationStyle.h"

#include <QSizeF>
#include <QString>
#include <QUuid>
#include <optional>

namespace NebrikShared {

class LiveCanvasDocumentAccess {
public:
    virtual ~LiveCanvasDocumentAccess() = default;

    // --- The document and what keeps its state -------------------------------
    // Changed in place; documentChanged() follows a committed change.
    virtual NebrikAnnotation::AnnotationDocument& document() = 0;
    // The canvas's size in points.
    virtual QSizeF canvasSize() const = 0;
    virtual LiveCanvasHistory& history() = 0;
    virtual LiveSelection& selection() = 0;
    virtual LiveTextField& textField() = 0;
    virtual LiveInkLifetime& lifetime() = 0;
    virtual LiveToolSizes& sizes() = 0;
    virtual LiveLaserTrail& laser() = 0;

    // --- The host's settings and the style of new elements --------------------
    virtual bool drawingEnabled() const = 0;
    virtual LiveAnnotationTool tool() const = 0;
    // A press on ink that is not selected draws unless Command is held.
    virtual bool selectionRequiresCommand() const = 0;
    // The size of new text and badges.
    virtual double fontSize() const = 0;
    virtual NebrikAnnotation::RGBAColor currentColor() const = 0;
    virtual NebrikAnnotation::AnnotationStyle currentStyle(LiveAnnotationTool tool) const = 0;
    virtual QString nextStepLabel() const = 0;

    // --- The typing field -----------------------------------------------------
    // What the host's field holds now; nothing when the host reads none.
    virtual std::optional<QString> typedText() const = 0;
    // Keeps what was typed and closes the field.
    virtual void commitTextEditing() = 0;

    // --- Telling the host ------------------------------------------------------
    virtual void redraw() = 0;
    // After a committed change of the elements.
    virtual void documentChanged() = 0;

    // --- Helpers over the above ------------------------------------------------
    // The element with the id in the document, to change in place.
    NebrikAnnotation::AnnotationElement* element(const QUuid& id);
    // Opens the field on a text or a badge's label, clearing the selection;
    // other kinds open nothing.
    void editElement(const NebrikAnnotation::AnnotationElement& element);
    // The selection cleared, redrawn when there was one.
    void clearSelection();

protected:
    LiveCanvasDocumentAccess() = default;
    LiveCanvasDocumentAccess(const LiveCanvasDocumentAccess&) = default;
    LiveCanvasDocumentAccess& operator=(const LiveCanvasDocumentAccess&) = default;
};

}  // namespace NebrikShared
