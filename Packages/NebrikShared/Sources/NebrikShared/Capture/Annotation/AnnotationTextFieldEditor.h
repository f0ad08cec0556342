#pragma once
// What the in-place text field asks of the editor whose text, step badge label
// or watermark it types: which edit is open, the style and turn the field
// draws with, and the calls that end an edit. The field never changes the
// document itself. Main thread only; points are base-image pixels.
#include "NebrikShared/Capture/Annotation/AnnotationCanvasSource.h"

#include "NebrikAnnotation/AnnotationElement.h"

#include <QPointF>
#include <QString>
#include <QUuid>
#include <optional>

namespace NebrikShared {

class AnnotationTextFieldEditor : public AnnotationCanvasSource {
public:
    // --- The edit under way ---
    virtual std::optional<QUuid> editingText() const = 0;
    virtual std::optional<QUuid> editingBadge() const = 0;
    virtual bool isEditingText() const = 0;
    virtual bool isEditingWatermark() const = 0;
    virtual bool isEditingBadge() const = 0;
    virtual std::optional<NebrikAnnotation::AnnotationElement> existingWatermark() const = 0;
    virtual double watermarkAngle() const = 0;

    // --- Ending it ---
    virtual void finishTextEdit(const QString& text) = 0;
    virtual void finishWatermarkEdit(const QString& text) = 0;
    virtual void finishBadgeEdit(const QString& text) = 0;
    // A new text typed at the point, with no element edited.
    virtual void placeText(const QString& text, QPointF at) = 0;
    virtual void cancelTextEdit() = 0;
    virtual void cancelWatermarkEdit() = 0;
    virtual void cancelBadgeEdit() = 0;
    // The watermark's tiles follow each keystroke.
    virtual void updateWatermarkText(const QString& text) = 0;
};

}  // namespace NebrikShared
