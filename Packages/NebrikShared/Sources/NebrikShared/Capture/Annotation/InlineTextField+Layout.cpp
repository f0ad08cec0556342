// The in-place editor's geometry and drawing, over the lines InlineTextLines
// lays out.
#include "NebrikShared/Capture/Annotation/InlineTextField.h"

#include "NebrikAnnotation/AnnotationText.h"
#include "NebrikAnnotation/ElementBounds.h"
#include "NebrikAnnotation/ElementDrawing.h"
#include "NebrikAnnotation/ElementRotation.h"
#include "NebrikAnnotation/StepBadgeLabel.h"

#include <QPainter>
#include <QPolygonF>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <cmath>

using NebrikAnnotation::AnnotationElement;
using NebrikAnnotation::AnnotationKind;
using NebrikAnnotation::AnnotationStyle;
using NebrikAnnotation::AnnotationText;
using NebrikAnnotation::Geometry;

namespace NebrikShared {

namespace {

// The smallest size the field is drawn at, in view points.
constexpr double minimumViewFontSize = 8;
// Room the text band leaves around the typed width, in view points.
constexpr double textBandSlack = 12;
constexpr double centredBandSlack = 24;
constexpr double watermarkMinimumBand = 260;
constexpr double badgeMinimumBand = 48;
constexpr double caretViewWidth = 1.5;

AnnotationText::Face faceOf(InlineTextField::Kind kind)
{
    return kind == InlineTextField::Kind::stepBadge ? AnnotationText::Face::bold : AnnotationText::Face::regular;
}

double finiteOr(double value, double fallback)
{
    return std::isfinite(value) ? value : fallback;
}

}  // namespace

QString InlineTextField::displayText() const
{
    QString text = this->text();
    if (!m_preedit.isEmpty())
        text.insert(std::clamp(m_cursor->position(), 0, int(text.size())), m_preedit);
    return text;
}

double InlineTextField::fontSize() const
{
    const double scale = m_mapping.imageScale();
    double size = m_requestedFontSize;
    if (m_kind == Kind::stepBadge) {
        const QString label = displayText();
        size = NebrikAnnotation::StepBadgeLabel::fittedFontSize(label.isEmpty() ? QStringLiteral("0") : label,
                                                                m_badgeRadius);
    } else if (const std::optional<AnnotationStyle> style = m_look.live();
               style && (m_kind == Kind::watermark || m_editor.isEditingText())) {
        size = style->fontSize;
    }
    return std::max(finiteOr(size, 0), minimumViewFontSize / scale);
}

QPointF InlineTextField::rotationCenter() const
{
    if (m_kind != Kind::text)
        return m_anchor;
    // A text turns about its own centre, as the renderer turns the element.
    AnnotationElement element;
    element.kind = AnnotationKind::text(m_lines.display());
    element.geometry = Geometry::point(m_anchor);
    element.style.fontSize = fontSize();
    return NebrikAnnotation::ElementRotation::center(element);
}

QTransform InlineTextField::imageToView() const
{
    const QRectF content = m_mapping.contentRect();
    const double scale = m_mapping.imageScale();
    QTransform transform;
    transform.translate(content.x(), content.y());
    transform.scale(scale, scale);
    const double degrees = m_look.rotationDegrees();
    if (degrees != 0) {
        const QPointF center = rotationCenter();
        transform.translate(center.x(), center.y());
        transform.rotate(degrees);
        transform.translate(-center.x(), -center.y());
    }
    return transform;
}

void InlineTextField::relayout()
{
    if (!m_open) {
        m_lines.reset(displayText());
        return;
    }
    m_lines.layout(displayText(), placeholder(), m_anchor, fontSize(), m_kind != Kind::text, faceOf(m_kind));
}

QRectF InlineTextField::textBox() const
{
    return m_lines.box(fontSize());
}

bool InlineTextField::hitsTextBand(QPointF view) const
{
    if (!m_open || m_lines.lines().isEmpty())
        return false;
    bool invertible = false;
    const QTransform inverse = imageToView().inverted(&invertible);
    if (!invertible)
        return false;
    const QPointF p = inverse.map(view);
    const double scale = m_mapping.imageScale();
    const QRectF box = textBox();
    const double lineHeight = AnnotationText::lineHeight(fontSize());
    QRectF band;
    if (m_kind == Kind::text) {
        const double headroom = 0.25 * lineHeight;
        band = QRectF(QPointF(m_anchor.x() - 3 / scale, box.top() - headroom),
                      QPointF(m_anchor.x() + box.width() + textBandSlack / scale, box.bottom() + 2 / scale));
    } else {
        const double minimum = (m_kind == Kind::watermark ? watermarkMinimumBand : badgeMinimumBand) / scale;
        const double width = std::max(box.width() + centredBandSlack / scale, minimum);
        band = QRectF(QPointF(m_anchor.x() - 0.5 * width, box.top() - 2 / scale),
                      QPointF(m_anchor.x() + 0.5 * width, box.bottom() + 2 / scale));
    }
    return p.x() >= band.left() && p.x() <= band.right() && p.y() >= band.top() && p.y() <= band.bottom();
}

QRectF InlineTextField::viewBounds() const
{
    if (!m_open || m_lines.lines().isEmpty())
        return {};
    const std::optional<AnnotationStyle> style = m_look.live();
    const double scale = m_mapping.imageScale();
    double reach = 2 / scale + fontSize() * 0.1;
    if (style && m_kind != Kind::stepBadge) {
        if (style->textOutline)
            reach += finiteOr(style->outlineWidth.value_or(std::max(style->fontSize / 12, 6.0)), 0);
        if (style->shadow) {
            const NebrikAnnotation::ElementDrawing::ShadowMetrics shadow =
                NebrikAnnotation::ElementDrawing::shadowMetrics(*style, 4);
            reach += 3 * std::abs(finiteOr(shadow.blur, 0)) + std::abs(finiteOr(shadow.offset.width(), 0)) +
                     std::abs(finiteOr(shadow.offset.height(), 0));
        }
    }
    const QRectF box = textBox().adjusted(-reach, -reach, reach, reach);
    return imageToView().mapRect(box).adjusted(-2, -2, 2, 2);
}

// --- Positions ---

qsizetype InlineTextField::displayIndex(int documentPosition) const
{
    if (m_preedit.isEmpty() || documentPosition < m_cursor->position())
        return documentPosition;
    return documentPosition + m_preedit.size();
}

QRectF InlineTextField::caretImageRect(qsizetype index) const
{
    return m_lines.caretRect(index, fontSize(), caretViewWidth / m_mapping.imageScale());
}

QRectF InlineTextField::caretViewRectAt(int documentPosition) const
{
    if (!m_open)
        return {};
    return imageToView().mapRect(caretImageRect(displayIndex(documentPosition)));
}

QRectF InlineTextField::caretViewRect() const
{
    if (!m_open)
        return {};
    return caretViewCorners().isEmpty() ? QRectF() : QPolygonF(caretViewCorners()).boundingRect();
}

QList<QPointF> InlineTextField::caretViewCorners() const
{
    if (!m_open || m_lines.lines().isEmpty())
        return {};
    qsizetype index = m_cursor->position();
    if (!m_preedit.isEmpty())
        index += m_preeditCursor < 0 ? m_preedit.size() : m_preeditCursor;
    const QRectF r = caretImageRect(index);
    const QTransform t = imageToView();
    return {t.map(r.topLeft()), t.map(r.topRight()), t.map(r.bottomRight()), t.map(r.bottomLeft())};
}

int InlineTextField::positionAt(QPointF view) const
{
    const QList<Line>& lines = m_lines.lines();
    if (lines.isEmpty())
        return 0;
    bool invertible = false;
    const QTransform inverse = imageToView().inverted(&invertible);
    if (!invertible)
        return m_cursor->position();
    const QPointF p = inverse.map(view);
    const double size = fontSize();
    qsizetype row = 0;
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (p.y() >= m_lines.lineTop(lines[i], size))
            row = i;
    const Line& line = lines[row];
    // The grapheme boundary nearest the point.
    const QString text = m_lines.display().mid(line.start, line.length);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype best = 0;
    double bestDistance = std::abs(p.x() - line.baseline.x());
    for (qsizetype at = finder.toNextBoundary(); at > 0; at = finder.toNextBoundary()) {
        const double distance = std::abs(p.x() - m_lines.xAt(line, line.start + at, size));
        if (distance < bestDistance) {
            bestDistance = distance;
            best = at;
        }
    }
    qsizetype index = line.start + best;
    // Back from the displayed text to the document: the preedit is not in it.
    const int cursor = m_cursor->position();
    if (!m_preedit.isEmpty() && index > cursor)
        index = std::max<qsizetype>(cursor, index - m_preedit.size());
    return int(std::clamp<qsizetype>(index, 0, m_document->characterCount() - 1));
}

void InlineTextField::moveVertically(int lines, bool extend)
{
    const QList<Line>& laid = m_lines.lines();
    if (laid.isEmpty())
        return;
    const auto mode = extend ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor;
    const qsizetype index = displayIndex(m_cursor->position());
    const qsizetype row = m_lines.lineIndexOf(index);
    const qsizetype target = row + lines;
    if (target < 0) {
        m_cursor->movePosition(QTextCursor::Start, mode);
        return;
    }
    if (target >= laid.size()) {
        m_cursor->movePosition(QTextCursor::End, mode);
        return;
    }
    // The same x on the other line, through the view so that a turned field
    // keeps the column.
    const Line& from = laid[row];
    const Line& to = laid[target];
    const double size = fontSize();
    const QPointF spot(m_lines.xAt(from, index, size), to.baseline.y() - 0.5 * AnnotationText::ascent(size));
    m_cursor->setPosition(positionAt(imageToView().map(spot)), mode);
}

// --- Drawing ---

void InlineTextField::paint(QPainter& painter, const QColor& selection) const
{
    const QList<Line>& lines = m_lines.lines();
    const QString& display = m_lines.display();
    if (!m_open || lines.isEmpty())
        return;
    const double size = fontSize();
    const double ascent = AnnotationText::ascent(size);
    const double descent = AnnotationText::descent(size);
    const double scale = m_mapping.imageScale();
    const std::optional<AnnotationStyle> live = m_look.live();
    const bool themed = live.has_value() && m_kind != Kind::stepBadge;
    QColor textColor = (themed ? live->strokeColor : m_look.color()).toQColor();
    if (m_kind == Kind::stepBadge && live) {
        // The label's colour as the renderer picks it against the badge.
        const NebrikAnnotation::RGBAColor& c = live->strokeColor;
        textColor = 0.299 * c.red + 0.587 * c.green + 0.114 * c.blue > 0.6 ? Qt::black : Qt::white;
    }
    const QTransform transform = imageToView();

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QTransform outer = painter.transform();
    QTransform unturned;
    unturned.translate(m_mapping.contentRect().x(), m_mapping.contentRect().y());
    unturned.scale(scale, scale);
    unturned *= outer;
    painter.setTransform(transform, true);

    // The selection lies under the text.
    if (m_cursor->hasSelection()) {
        const qsizetype from = displayIndex(m_cursor->selectionStart());
        const qsizetype to = displayIndex(m_cursor->selectionEnd());
        for (const Line& line : lines) {
            const qsizetype end = line.start + line.length;
            if (to < line.start || from > end)
                continue;
            const double left = m_lines.xAt(line, std::max(from, line.start), size);
            double right = m_lines.xAt(line, std::min(to, end), size);
            // The selected line feed shows as a little room after the line.
            if (to > end)
                right += 0.3 * size;
            if (right > left)
                painter.fillRect(QRectF(left, m_lines.lineTop(line, size), right - left, ascent + descent), selection);
        }
    }

    if (display.isEmpty()) {
        const QString hint = placeholder();
        if (!hint.isEmpty()) {
            QColor hintColor = textColor;
            hintColor.setAlphaF(0.45f * hintColor.alphaF());
            const double left = m_kind == Kind::text ? m_anchor.x() : m_anchor.x() - 0.5 * m_lines.placeholderWidth();
            painter.setPen(hintColor);
            for (const QGlyphRun& run : AnnotationText::glyphRuns(hint, size, faceOf(m_kind)))
                painter.drawGlyphRun(QPointF(left, lines.first().baseline.y()), run);
        }
    } else if (m_kind == Kind::stepBadge) {
        painter.setPen(textColor);
        for (const Line& line : lines)
            for (const QGlyphRun& run : AnnotationText::glyphRuns(QStringView(display).mid(line.start, line.length),
                                                                  size, AnnotationText::Face::bold))
                painter.drawGlyphRun(line.baseline, run);
    } else {
        // The renderer's own text drawing: outline under the fill, one shadow,
        // the element's opacity.
        AnnotationStyle style = live.value_or(AnnotationStyle::defaults());
        if (!live) {
            style.textOutline = false;
            style.shadow = false;
            style.opacity = 1;
        }
        if (m_kind == Kind::watermark && style.textOutline && !style.outlineWidth)
            style.outlineWidth = std::max(style.fontSize / 12, 1.5);
        style.strokeColor = themed ? live->strokeColor : m_look.color();
        style.fontSize = size;
        style.leaderTip.reset();
        style.midPoints.reset();
        NebrikAnnotation::ElementDrawing::Context context;
        context.canvasSize = m_editor.document().pixelSize();
        context.engine = &m_editor.mosaic();
        // Drawn as elements that turn themselves, as the renderer turns them,
        // so that shadows fall the way the finished element's do.
        painter.setTransform(unturned);
        AnnotationElement element;
        element.style = style;
        if (m_kind == Kind::text) {
            element.kind = AnnotationKind::text(display);
            element.geometry = Geometry::point(m_anchor);
            NebrikAnnotation::ElementDrawing::draw(element, painter, context);
        } else {
            // Each line of the tile turns about the tile's centre: its own
            // centre is put where that turn takes it.
            const double degrees = m_look.rotationDegrees();
            element.style.rotation = degrees;
            for (const Line& line : lines) {
                if (line.length == 0)
                    continue;
                element.kind = AnnotationKind::text(display.mid(line.start, line.length));
                element.geometry = Geometry::point(QPointF(0, 0));
                const QPointF half = NebrikAnnotation::ElementRotation::center(element);
                const QPointF topLeft(line.baseline.x(), line.baseline.y() - ascent);
                const QPointF center = NebrikAnnotation::ElementRotation::rotate(topLeft + half, m_anchor, degrees);
                element.geometry = Geometry::point(center - half);
                NebrikAnnotation::ElementDrawing::draw(element, painter, context);
            }
        }
        painter.setTransform(transform * outer);
    }

    // The composition is underlined where it stands.
    if (!m_preedit.isEmpty()) {
        const qsizetype from = m_cursor->position();
        const qsizetype to = from + m_preedit.size();
        const double thickness = std::max(1.0 / scale, 0.06 * size);
        for (const Line& line : lines) {
            const qsizetype end = line.start + line.length;
            if (to <= line.start || from >= end)
                continue;
            const double left = m_lines.xAt(line, std::max(from, line.start), size);
            const double right = m_lines.xAt(line, std::min(to, end), size);
            painter.fillRect(QRectF(left, line.baseline.y() + 0.4 * descent, right - left, thickness), textColor);
        }
    }

    if (m_preedit.isEmpty() || m_preeditCursor >= 0) {
        qsizetype index = m_cursor->position();
        if (!m_preedit.isEmpty())
            index += m_preeditCursor;
        QColor caretColor = textColor;
        caretColor.setAlphaF(1);
        painter.fillRect(caretImageRect(index), caretColor);
    }
    painter.restore();
}

}  // namespace NebrikShared
