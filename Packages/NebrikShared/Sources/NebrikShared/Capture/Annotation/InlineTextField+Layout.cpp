// The in-place editor's lines, geometry and drawing. Lines sit on the baselines
// the renderer gives the finished element: a text's lines start at its anchor
// with the text pitch; a watermark tile's and a badge label's lines are centred
// on the anchor one line height apart.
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

std::optional<AnnotationStyle> InlineTextField::liveStyle() const
{
    std::optional<QUuid> id;
    switch (m_kind) {
    case Kind::text: id = m_editor.editingText(); break;
    case Kind::stepBadge: id = m_editor.editingBadge(); break;
    case Kind::watermark:
        if (const std::optional<AnnotationElement> watermark = m_editor.existingWatermark())
            return watermark->style;
        return m_style;
    }
    if (id)
        for (const AnnotationElement& element : m_editor.document().elements)
            if (element.id == *id)
                return element.style;
    return m_style;
}

double InlineTextField::fontSize() const
{
    const double scale = m_logic.mapping().imageScale();
    double size = m_requestedFontSize;
    if (m_kind == Kind::stepBadge) {
        const QString label = displayText();
        size = NebrikAnnotation::StepBadgeLabel::fittedFontSize(label.isEmpty() ? QStringLiteral("0") : label,
                                                                m_badgeRadius);
    } else if (const std::optional<AnnotationStyle> style = liveStyle();
               style && (m_kind == Kind::watermark || m_editor.isEditingText())) {
        size = style->fontSize;
    }
    return std::max(finiteOr(size, 0), minimumViewFontSize / scale);
}

double InlineTextField::rotationDegrees() const
{
    if (m_kind == Kind::watermark)
        return finiteOr(m_editor.watermarkAngle(), 0);
    const std::optional<AnnotationStyle> style = liveStyle();
    return style && style->rotation ? finiteOr(*style->rotation, 0) : 0;
}

QPointF InlineTextField::rotationCenter() const
{
    if (m_kind != Kind::text)
        return m_anchor;
    // A text turns about its own centre, as the renderer turns the element.
    AnnotationElement element;
    element.kind = AnnotationKind::text(m_display);
    element.geometry = Geometry::point(m_anchor);
    element.style.fontSize = fontSize();
    return NebrikAnnotation::ElementRotation::center(element);
}

QTransform InlineTextField::imageToView() const
{
    const QRectF content = m_logic.mapping().contentRect();
    const double scale = m_logic.mapping().imageScale();
    QTransform transform;
    transform.translate(content.x(), content.y());
    transform.scale(scale, scale);
    const double degrees = rotationDegrees();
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
    m_lines.clear();
    m_display = displayText();
    if (!m_open)
        return;
    const double size = fontSize();
    const AnnotationText::Face face = faceOf(m_kind);
    const double ascent = AnnotationText::ascent(size);
    const double lineHeight = AnnotationText::lineHeight(size);
    const QString shown = m_display.isEmpty() ? placeholder() : m_display;
    const qsizetype count = m_display.count(u'\n') + 1;
    qsizetype start = 0;
    for (qsizetype i = 0; i < count; ++i) {
        qsizetype end = m_display.indexOf(u'\n', start);
        if (end < 0)
            end = m_display.size();
        Line line;
        line.start = start;
        line.length = end - start;
        line.width = AnnotationText::lineWidth(QStringView(m_display).mid(start, line.length), size, face);
        if (m_kind == Kind::text) {
            const double pitch = lineHeight * (1 + NebrikAnnotation::ElementDrawing::textLineGapRatio);
            line.baseline = QPointF(m_anchor.x(), m_anchor.y() + ascent + pitch * double(i));
        } else {
            const double top = m_anchor.y() - 0.5 * lineHeight * double(count);
            line.baseline = QPointF(m_anchor.x() - 0.5 * line.width, top + ascent + lineHeight * double(i));
        }
        m_lines.append(line);
        start = end + 1;
    }
    m_placeholderWidth = m_display.isEmpty() && !shown.isEmpty() ? AnnotationText::lineWidth(shown, size, face) : 0.0;
}

QRectF InlineTextField::textBox() const
{
    if (m_lines.isEmpty())
        return {};
    const double size = fontSize();
    const double ascent = AnnotationText::ascent(size);
    const double descent = AnnotationText::descent(size);
    QRectF box;
    for (const Line& line : m_lines) {
        double width = line.width;
        double left = line.baseline.x();
        if (m_display.isEmpty()) {
            width = m_placeholderWidth;
            if (m_kind != Kind::text)
                left = m_anchor.x() - 0.5 * width;
        }
        box = box.united(QRectF(left, line.baseline.y() - ascent, std::max(width, 0.0), ascent + descent));
    }
    return box;
}

double InlineTextField::lineTop(const Line& line) const
{
    return line.baseline.y() - AnnotationText::ascent(fontSize());
}

bool InlineTextField::hitsTextBand(QPointF view) const
{
    if (!m_open || m_lines.isEmpty())
        return false;
    bool invertible = false;
    const QTransform inverse = imageToView().inverted(&invertible);
    if (!invertible)
        return false;
    const QPointF p = inverse.map(view);
    const double scale = m_logic.mapping().imageScale();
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
    if (!m_open || m_lines.isEmpty())
        return {};
    const std::optional<AnnotationStyle> style = liveStyle();
    const double scale = m_logic.mapping().imageScale();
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

qsizetype InlineTextField::lineIndexOf(qsizetype index) const
{
    qsizetype found = 0;
    for (qsizetype i = 0; i < m_lines.size(); ++i)
        if (m_lines[i].start <= index)
            found = i;
    return found;
}

double InlineTextField::xAt(const Line& line, qsizetype index) const
{
    const qsizetype length = std::clamp(index - line.start, qsizetype(0), line.length);
    if (length == 0)
        return line.baseline.x();
    return line.baseline.x() +
           AnnotationText::lineWidth(QStringView(m_display).mid(line.start, length), fontSize(), faceOf(m_kind));
}

QRectF InlineTextField::caretImageRect(qsizetype index) const
{
    if (m_lines.isEmpty())
        return {};
    const Line& line = m_lines[lineIndexOf(index)];
    const double size = fontSize();
    const double width = caretViewWidth / m_logic.mapping().imageScale();
    double x = xAt(line, index);
    if (m_display.isEmpty() && m_kind != Kind::text)
        x = m_anchor.x();
    return {x - 0.5 * width, lineTop(line), width, AnnotationText::ascent(size) + AnnotationText::descent(size)};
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
    if (!m_open || m_lines.isEmpty())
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
    if (m_lines.isEmpty())
        return 0;
    bool invertible = false;
    const QTransform inverse = imageToView().inverted(&invertible);
    if (!invertible)
        return m_cursor->position();
    const QPointF p = inverse.map(view);
    qsizetype row = 0;
    for (qsizetype i = 0; i < m_lines.size(); ++i)
        if (p.y() >= lineTop(m_lines[i]))
            row = i;
    const Line& line = m_lines[row];
    // The grapheme boundary nearest the point.
    const QString text = m_display.mid(line.start, line.length);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype best = 0;
    double bestDistance = std::abs(p.x() - line.baseline.x());
    for (qsizetype at = finder.toNextBoundary(); at > 0; at = finder.toNextBoundary()) {
        const double distance = std::abs(p.x() - xAt(line, line.start + at));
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
    if (m_lines.isEmpty())
        return;
    const auto mode = extend ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor;
    const qsizetype index = displayIndex(m_cursor->position());
    const qsizetype row = lineIndexOf(index);
    const qsizetype target = row + lines;
    if (target < 0) {
        m_cursor->movePosition(QTextCursor::Start, mode);
        return;
    }
    if (target >= m_lines.size()) {
        m_cursor->movePosition(QTextCursor::End, mode);
        return;
    }
    // The same x on the other line, through the view so that a turned field
    // keeps the column.
    const Line& from = m_lines[row];
    const Line& to = m_lines[target];
    const QPointF spot(xAt(from, index), to.baseline.y() - 0.5 * AnnotationText::ascent(fontSize()));
    m_cursor->setPosition(positionAt(imageToView().map(spot)), mode);
}

// --- Drawing ---

void InlineTextField::paint(QPainter& painter, const QColor& selection) const
{
    if (!m_open || m_lines.isEmpty())
        return;
    const double size = fontSize();
    const double ascent = AnnotationText::ascent(size);
    const double descent = AnnotationText::descent(size);
    const double scale = m_logic.mapping().imageScale();
    const std::optional<AnnotationStyle> live = liveStyle();
    const bool themed = live.has_value() && m_kind != Kind::stepBadge;
    QColor textColor = (themed ? live->strokeColor : m_color).toQColor();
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
    unturned.translate(m_logic.mapping().contentRect().x(), m_logic.mapping().contentRect().y());
    unturned.scale(scale, scale);
    unturned *= outer;
    painter.setTransform(transform, true);

    // The selection lies under the text.
    if (m_cursor->hasSelection()) {
        const qsizetype from = displayIndex(m_cursor->selectionStart());
        const qsizetype to = displayIndex(m_cursor->selectionEnd());
        for (const Line& line : m_lines) {
            const qsizetype end = line.start + line.length;
            if (to < line.start || from > end)
                continue;
            const double left = xAt(line, std::max(from, line.start));
            double right = xAt(line, std::min(to, end));
            // The selected line feed shows as a little room after the line.
            if (to > end)
                right += 0.3 * size;
            if (right > left)
                painter.fillRect(QRectF(left, lineTop(line), right - left, ascent + descent), selection);
        }
    }

    if (m_display.isEmpty()) {
        const QString hint = placeholder();
        if (!hint.isEmpty()) {
            QColor hintColor = textColor;
            hintColor.setAlphaF(0.45f * hintColor.alphaF());
            const double left = m_kind == Kind::text ? m_anchor.x() : m_anchor.x() - 0.5 * m_placeholderWidth;
            painter.setPen(hintColor);
            for (const QGlyphRun& run : AnnotationText::glyphRuns(hint, size, faceOf(m_kind)))
                painter.drawGlyphRun(QPointF(left, m_lines.first().baseline.y()), run);
        }
    } else if (m_kind == Kind::stepBadge) {
        painter.setPen(textColor);
        for (const Line& line : m_lines)
            for (const QGlyphRun& run : AnnotationText::glyphRuns(QStringView(m_display).mid(line.start, line.length),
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
        style.strokeColor = themed ? live->strokeColor : m_color;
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
            element.kind = AnnotationKind::text(m_display);
            element.geometry = Geometry::point(m_anchor);
            NebrikAnnotation::ElementDrawing::draw(element, painter, context);
        } else {
            // Each line of the tile turns about the tile's centre: its own
            // centre is put where that turn takes it.
            const double degrees = rotationDegrees();
            element.style.rotation = degrees;
            for (const Line& line : m_lines) {
                if (line.length == 0)
                    continue;
                element.kind = AnnotationKind::text(m_display.mid(line.start, line.length));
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
        for (const Line& line : m_lines) {
            const qsizetype end = line.start + line.length;
            if (to <= line.start || from >= end)
                continue;
            const double left = xAt(line, std::max(from, line.start));
            const double right = xAt(line, std::min(to, end));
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
