#pragma once
// What the annotation editor's parts ask of the editor that owns the document
// and the current tool. Each part holds it by reference and reaches the
// document only through it; the editor answers for all of them, the parts'
// tests with one stand-in.
#include "NebrikAnnotation/AnnotationDocument.h"
#include "NebrikAnnotation/AnnotationElement.h"
#include "NebrikAnnotation/AnnotationStyle.h"
#include "NebrikAnnotation/AnnotationTool.h"
#include "NebrikAnnotation/MosaicEngine.h"

#include <QSizeF>
#include <QString>
#include <QUuid>
#include <functional>
#include <optional>

namespace NebrikShared {

class AnnotationDocumentAccess {
public:
    using Element = NebrikAnnotation::AnnotationElement;
    using Tool = NebrikAnnotation::AnnotationTool;
    using ElementChange = std::function<void(Element&)>;

    virtual ~AnnotationDocumentAccess() = default;

    // --- The document ---------------------------------------------------------
    // Changed in place; announceDocument() follows each change.
    virtual NebrikAnnotation::AnnotationDocument& document() = 0;
    // Replaced whole and announced.
    virtual void setDocument(NebrikAnnotation::AnnotationDocument document) = 0;
    // Changes the first element with the id in place: one write of the document.
    virtual void mutate(const QUuid& id, const ElementChange& change) = 0;
    // Every selected element once; the canvas redraws when any changed.
    virtual void mutateSelection(const ElementChange& change) = 0;
    // Inserts a new element where the z-order rule puts it.
    virtual void insert(Element element) = 0;
    // The pixellated and blurred copies of the document's base image.
    virtual NebrikAnnotation::MosaicEngine& mosaic() = 0;
    // After a change made to the document in place.
    virtual void announceDocument() = 0;
    // The canvas redraws.
    virtual void notify() = 0;

    // --- The tool and the style -----------------------------------------------
    virtual Tool tool() const = 0;
    // The tool chosen, with its tool-change reaction; the selection stays
    // when `keepSelection`.
    virtual void setTool(Tool tool, bool keepSelection) = 0;
    // The style a new element of the current tool gets.
    virtual NebrikAnnotation::AnnotationStyle currentStyle() const = 0;
    // The label of the next step badge.
    virtual QString nextStepLabel() const = 0;
    // The element's style into the toolbar's published values.
    virtual void showStyle(const Element& element) = 0;
    // The selection or the tool has style controls to show.
    virtual bool showsStyleControls() const = 0;
    // The current tool's style defaults saved.
    virtual void persistDefaults() = 0;

    // --- Open steps ------------------------------------------------------------
    // A gesture, an inline edit, a colour drag or a run of small adjustments is open.
    virtual bool isMidEdit() const = 0;
    // Records a pending colour drag and a pending run of small adjustments,
    // each as its own step.
    virtual void closeOpenSteps() = 0;

    // --- Host settings and geometry --------------------------------------------
    // Seconds between the taps of a double tap; nothing: the platform's.
    virtual std::optional<double> doubleClickInterval() const = 0;
    // The pattern offset held so that the pattern's centre stays on the image.
    virtual QSizeF clampWatermarkOffset(QSizeF offset) const = 0;

protected:
    AnnotationDocumentAccess() = default;
    AnnotationDocumentAccess(const AnnotationDocumentAccess&) = default;
    AnnotationDocumentAccess& operator=(const AnnotationDocumentAccess&) = default;
};

}  // namespace NebrikShared
