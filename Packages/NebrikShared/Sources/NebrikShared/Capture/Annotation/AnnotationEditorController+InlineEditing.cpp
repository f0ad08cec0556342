// Texts, step-badge labels and the watermark typed in place: the canvas opens
// its field with what a begin operation answers, and commits or abandons it
// through finish and cancel. Everything typed in one field, the creation of a
// new element included, is at most one undo step.
#include "NebrikShared/Capture/Annotation/AnnotationEditorController.h"

#include "Platform/Text/UnicodeText.h"

#include <algorithm>

namespace NebrikShared {

using NebrikAnnotation::AnnotationKindCase;
using NebrikAnnotation::Geometry;

namespace {

// The point a text or badge sits at, when it has the kind asked for.
const QPointF* anchorOf(const std::optional<NebrikAnnotation::AnnotationElement>& element, AnnotationKindCase kind)
{
    if (!element || !element->kind.is(kind))
        return nullptr;
    const auto* point = element->geometry.asPoint();
    return point ? &point->point : nullptr;
}

QString payloadText(const NebrikAnnotation::AnnotationElement& element)
{
    const QString* text = element.kind.string();
    return text ? *text : QString();
}

}  // namespace

bool AnnotationEditorController::restoreEditBaseline()
{
    if (!m_gesture.baseline)
        return false;
    m_document.apply(*m_gesture.baseline);
    m_gesture.baseline.reset();
    announceDocument();
    return true;
}

// --- Texts ----------------------------------------------------------------

std::optional<AnnotationEditorController::TextEdit> AnnotationEditorController::beginTextEdit(const QUuid& id)
{
    const std::optional<AnnotationElement> text = element(id);
    const QPointF* anchor = anchorOf(text, AnnotationKindCase::text);
    if (!anchor)
        return std::nullopt;
    m_gesture.baseline = m_document.snapshot();
    m_editingText = id;
    m_selection.setPrimary(id);
    notify();
    return TextEdit{payloadText(*text), *anchor, text->style.fontSize};
}

void AnnotationEditorController::finishEdit(std::optional<QUuid>& editing, const QString& text,
                                            const std::function<void(AnnotationElement&, const QString&)>& apply)
{
    if (!editing)
        return;
    const QUuid id = *editing;
    editing.reset();
    const QString trimmed = Platform::UnicodeText::trimmed(text);
    if (trimmed.isEmpty()) {
        m_document.elements.removeIf([&](const AnnotationElement& e) { return e.id == id; });
        announceDocument();
        if (m_selection.primary() == id)
            m_selection.setPrimary(std::nullopt);
    } else {
        mutate(id, [&](AnnotationElement& e) { apply(e, trimmed); });
        m_selection.setPrimary(id);
    }
    m_history.close(m_gesture.baseline);
    notify();
}

void AnnotationEditorController::finishTextEdit(const QString& text)
{
    // A turned text keeps its turned top-left corner where it was.
    finishEdit(m_editingText, text,
               [](AnnotationElement& e, const QString& trimmed) { e = withCommittedText(e, trimmed); });
}

void AnnotationEditorController::cancelTextEdit()
{
    if (!m_editingText || !m_gesture.baseline)
        return;
    m_editingText.reset();
    restoreEditBaseline();
    // A new text that the restore removed leaves no selection behind.
    if (m_selection.primary() && indexOf(*m_selection.primary()) < 0)
        m_selection.setPrimary(std::nullopt);
    notify();
}

void AnnotationEditorController::placeText(const QString& text, QPointF anchor)
{
    const QString trimmed = Platform::UnicodeText::trimmed(text);
    if (trimmed.isEmpty())
        return;
    const AnnotationSnapshot before = m_document.snapshot();
    const AnnotationElement placed{QUuid::createUuid(), AnnotationKind::text(trimmed), Geometry::point(anchor),
                                   currentStyle()};
    m_document.elements.append(placed);
    announceDocument();
    m_selection.setPrimary(placed.id);
    recordUndo(before);
}

// --- Step badges ----------------------------------------------------------

std::optional<AnnotationEditorController::BadgeEdit> AnnotationEditorController::beginBadgeEdit(const QUuid& id)
{
    const std::optional<AnnotationElement> badge = element(id);
    const QPointF* center = anchorOf(badge, AnnotationKindCase::stepBadge);
    if (!center)
        return std::nullopt;
    m_gesture.baseline = m_document.snapshot();
    m_editingBadge = id;
    m_selection.setPrimary(id);
    notify();
    return BadgeEdit{payloadText(*badge), *center, std::max(badge->style.fontSize, 12.0)};
}

void AnnotationEditorController::finishBadgeEdit(const QString& text)
{
    if (!m_editingBadge)
        return;
    const QUuid id = *m_editingBadge;
    m_editingBadge.reset();
    const QString trimmed = Platform::UnicodeText::trimmed(text);
    if (!trimmed.isEmpty())
        mutate(id, [&](AnnotationElement& e) { e.kind = AnnotationKind::stepBadge(trimmed); });
    m_selection.setPrimary(id);
    m_history.close(m_gesture.baseline);
    notify();
}

void AnnotationEditorController::cancelBadgeEdit()
{
    if (!m_editingBadge || !m_gesture.baseline)
        return;
    m_editingBadge.reset();
    restoreEditBaseline();
    notify();
}

// --- The watermark --------------------------------------------------------

AnnotationEditorController::WatermarkEdit AnnotationEditorController::beginWatermarkEdit(std::optional<QPointF> point)
{
    m_gesture.baseline = m_document.snapshot();
    if (const std::optional<AnnotationElement> existing = existingWatermark()) {
        m_editingWatermark = existing->id;
        m_selection.setPrimary(existing->id);
        m_selection.setCoSelected({});
        syncStyleControls(*existing);
        notify();
        return WatermarkEdit{payloadText(*existing), existing->style.fontSize};
    }
    AnnotationStyle style = currentStyle();
    const QRectF bounds = m_document.imageBounds();
    if (point)
        style.watermarkOffset = QSizeF(point->x() - bounds.center().x(), point->y() - bounds.center().y());
    const AnnotationElement made{QUuid::createUuid(), AnnotationKind::watermark(QString()), Geometry::rect(bounds),
                                 style};
    insertRespectingZOrder(made);
    m_editingWatermark = made.id;
    m_selection.setPrimary(made.id);
    m_selection.setCoSelected({});
    notify();
    return WatermarkEdit{QString(), style.fontSize};
}

void AnnotationEditorController::updateWatermarkText(const QString& text)
{
    if (!m_editingWatermark)
        return;
    mutate(*m_editingWatermark, [&](AnnotationElement& e) { e.kind = AnnotationKind::watermark(text); });
    notify();
}

void AnnotationEditorController::finishWatermarkEdit(const QString& text)
{
    finishEdit(m_editingWatermark, text,
               [](AnnotationElement& e, const QString& trimmed) { e.kind = AnnotationKind::watermark(trimmed); });
}

void AnnotationEditorController::cancelWatermarkEdit()
{
    if (!m_editingWatermark || !m_gesture.baseline)
        return;
    m_editingWatermark.reset();
    restoreEditBaseline();
    const std::optional<AnnotationElement> remaining = existingWatermark();
    m_selection.setPrimary(remaining ? std::optional<QUuid>(remaining->id) : std::nullopt);
    notify();
}

}  // namespace NebrikShared
