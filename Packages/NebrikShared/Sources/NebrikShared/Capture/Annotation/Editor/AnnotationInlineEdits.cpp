// Texts, step-badge labels and the watermark typed in place: the canvas opens
// its field with what a begin operation answers, and commits or abandons it
// through finish and cancel. Everything typed in one field, the creation of a
// new element included, is at most one undo step.
#include "NebrikShared/Capture/Annotation/Editor/AnnotationInlineEdits.h"

#include "NebrikAnnotation/ElementRotation.h"
#include "NebrikAnnotation/LeaderSupport.h"

#include "Platform/Text/UnicodeText.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace NebrikShared {

using NebrikAnnotation::AnnotationKind;
using NebrikAnnotation::AnnotationKindCase;
using NebrikAnnotation::AnnotationSnapshot;
using NebrikAnnotation::AnnotationStyle;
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

std::optional<NebrikAnnotation::AnnotationElement> copyOf(const NebrikAnnotation::AnnotationElement* element)
{
    return element ? std::optional(*element) : std::nullopt;
}

// The lowest watermark element.
std::optional<NebrikAnnotation::AnnotationElement> watermarkOf(const NebrikAnnotation::AnnotationDocument& document)
{
    const auto it = std::find_if(document.elements.cbegin(), document.elements.cend(),
                                 [](const auto& e) { return e.kind.is(AnnotationKindCase::watermark); });
    return it == document.elements.cend() ? std::nullopt : std::optional(*it);
}

QString payloadText(const NebrikAnnotation::AnnotationElement& element)
{
    const QString* text = element.kind.string();
    return text ? *text : QString();
}

}  // namespace

QString AnnotationInlineEdits::sanitizedBadgeLabel(const QString& label)
{
    return label.trimmed();
}

NebrikAnnotation::AnnotationElement AnnotationInlineEdits::withCommittedText(const Element& element,
                                                                             const QString& text)
{
    Element updated = element;
    updated.kind = AnnotationKind::text(text);
    const double theta = NebrikAnnotation::ElementRotation::degrees(element);
    const auto* anchor = element.geometry.asPoint();
    if (theta == 0 || !anchor)
        return updated;
    const QPointF w = NebrikAnnotation::ElementRotation::toWorld(anchor->point, element);
    const QRectF body = NebrikAnnotation::LeaderSupport::bodyRect(updated);
    const double hw = body.width() / 2, hh = body.height() / 2;
    const double radians = theta * std::numbers::pi / 180;
    const double c = std::cos(radians), s = std::sin(radians);
    updated.geometry = Geometry::point(QPointF(w.x() - (hw - (c * hw - s * hh)), w.y() - (hh - (s * hw + c * hh))));
    return updated;
}

AnnotationInlineEdits::AnnotationInlineEdits(AnnotationDocumentAccess& editor, AnnotationGestureState& gesture,
                                             AnnotationSelection& selection, AnnotationEditHistory& history)
    : m_editor(editor), m_gesture(gesture), m_selection(selection), m_history(history)
{}

std::optional<QUuid> AnnotationInlineEdits::editedID() const
{
    if (m_text)
        return m_text;
    return m_watermark ? m_watermark : m_badge;
}

const NebrikAnnotation::AnnotationElement* AnnotationInlineEdits::find(const QUuid& id) const
{
    const QList<Element>& elements = document().elements;
    const auto it = std::find_if(elements.cbegin(), elements.cend(), [&id](const Element& e) { return e.id == id; });
    return it == elements.cend() ? nullptr : &*it;
}

void AnnotationInlineEdits::change(const QUuid& id, const std::function<void(Element&)>& change)
{
    const Element* found = find(id);
    if (!found)
        return;
    QList<Element>& elements = document().elements;
    change(elements[found - elements.constData()]);
    m_editor.announceDocument();
}

bool AnnotationInlineEdits::restoreBaseline()
{
    if (!m_gesture.baseline)
        return false;
    document().apply(*m_gesture.baseline);
    m_gesture.baseline.reset();
    m_editor.announceDocument();
    return true;
}

// --- Texts ----------------------------------------------------------------

std::optional<NebrikAnnotation::AnnotationElement> AnnotationInlineEdits::open(const QUuid& id, AnnotationKindCase kind,
                                                                               std::optional<QUuid>& editing)
{
    std::optional<Element> element = copyOf(find(id));
    if (!anchorOf(element, kind))
        return std::nullopt;
    m_gesture.baseline = document().snapshot();
    editing = id;
    m_selection.setPrimary(id);
    m_editor.notify();
    return element;
}

std::optional<AnnotationInlineEdits::TextEdit> AnnotationInlineEdits::beginTextEdit(const QUuid& id)
{
    const std::optional<Element> text = open(id, AnnotationKindCase::text, m_text);
    if (!text)
        return std::nullopt;
    return TextEdit{payloadText(*text), *anchorOf(text, AnnotationKindCase::text), text->style.fontSize};
}

void AnnotationInlineEdits::finish(std::optional<QUuid>& editing, const QString& text,
                                   const std::function<void(Element&, const QString&)>& apply)
{
    if (!editing)
        return;
    const QUuid id = *editing;
    editing.reset();
    const QString trimmed = Platform::UnicodeText::trimmed(text);
    if (trimmed.isEmpty()) {
        document().elements.removeIf([&](const Element& e) { return e.id == id; });
        m_editor.announceDocument();
        if (m_selection.primary() == id)
            m_selection.setPrimary(std::nullopt);
    } else {
        change(id, [&](Element& e) { apply(e, trimmed); });
        m_selection.setPrimary(id);
    }
    m_history.close(m_gesture.baseline);
    m_editor.notify();
}

void AnnotationInlineEdits::finishTextEdit(const QString& text)
{
    // A turned text keeps its turned top-left corner where it was.
    finish(m_text, text, [](Element& e, const QString& trimmed) { e = withCommittedText(e, trimmed); });
}

void AnnotationInlineEdits::cancelTextEdit()
{
    if (!m_text || !m_gesture.baseline)
        return;
    m_text.reset();
    restoreBaseline();
    // A new text that the restore removed leaves no selection behind.
    if (m_selection.primary() && !find(*m_selection.primary()))
        m_selection.setPrimary(std::nullopt);
    m_editor.notify();
}

void AnnotationInlineEdits::placeText(const QString& text, QPointF anchor)
{
    const QString trimmed = Platform::UnicodeText::trimmed(text);
    if (trimmed.isEmpty())
        return;
    const AnnotationSnapshot before = document().snapshot();
    const Element placed{QUuid::createUuid(), AnnotationKind::text(trimmed), Geometry::point(anchor),
                         m_editor.currentStyle()};
    document().elements.append(placed);
    m_editor.announceDocument();
    m_selection.setPrimary(placed.id);
    m_history.record(before);
    m_editor.notify();
}

// --- Step badges ----------------------------------------------------------

std::optional<AnnotationInlineEdits::BadgeEdit> AnnotationInlineEdits::beginBadgeEdit(const QUuid& id)
{
    const std::optional<Element> badge = open(id, AnnotationKindCase::stepBadge, m_badge);
    if (!badge)
        return std::nullopt;
    return BadgeEdit{payloadText(*badge), *anchorOf(badge, AnnotationKindCase::stepBadge),
                     std::max(badge->style.fontSize, 12.0)};
}

void AnnotationInlineEdits::finishBadgeEdit(const QString& text)
{
    if (!m_badge)
        return;
    const QUuid id = *m_badge;
    m_badge.reset();
    const QString trimmed = Platform::UnicodeText::trimmed(text);
    if (!trimmed.isEmpty())
        change(id, [&](Element& e) { e.kind = AnnotationKind::stepBadge(trimmed); });
    m_selection.setPrimary(id);
    m_history.close(m_gesture.baseline);
    m_editor.notify();
}

void AnnotationInlineEdits::cancelBadgeEdit()
{
    if (!m_badge || !m_gesture.baseline)
        return;
    m_badge.reset();
    restoreBaseline();
    m_editor.notify();
}

// --- The watermark --------------------------------------------------------

AnnotationInlineEdits::WatermarkEdit AnnotationInlineEdits::beginWatermarkEdit(std::optional<QPointF> point)
{
    m_gesture.baseline = document().snapshot();
    if (const std::optional<Element> existing = watermarkOf(document())) {
        m_watermark = existing->id;
        m_selection.setPrimary(existing->id);
        m_selection.setCoSelected({});
        m_editor.showStyle(*existing);
        m_editor.notify();
        return WatermarkEdit{payloadText(*existing), existing->style.fontSize};
    }
    AnnotationStyle style = m_editor.currentStyle();
    const QRectF bounds = document().imageBounds();
    if (point)
        style.watermarkOffset = QSizeF(point->x() - bounds.center().x(), point->y() - bounds.center().y());
    const Element made{QUuid::createUuid(), AnnotationKind::watermark(QString()), Geometry::rect(bounds), style};
    m_editor.insert(made);
    m_watermark = made.id;
    m_selection.setPrimary(made.id);
    m_selection.setCoSelected({});
    m_editor.notify();
    return WatermarkEdit{QString(), style.fontSize};
}

void AnnotationInlineEdits::updateWatermarkText(const QString& text)
{
    if (!m_watermark)
        return;
    change(*m_watermark, [&](Element& e) { e.kind = AnnotationKind::watermark(text); });
    m_editor.notify();
}

void AnnotationInlineEdits::finishWatermarkEdit(const QString& text)
{
    finish(m_watermark, text, [](Element& e, const QString& trimmed) { e.kind = AnnotationKind::watermark(trimmed); });
}

void AnnotationInlineEdits::cancelWatermarkEdit()
{
    if (!m_watermark || !m_gesture.baseline)
        return;
    m_watermark.reset();
    restoreBaseline();
    const std::optional<Element> remaining = watermarkOf(document());
    m_selection.setPrimary(remaining ? std::optional<QUuid>(remaining->id) : std::nullopt);
    m_editor.notify();
}

}  // namespace NebrikShared
