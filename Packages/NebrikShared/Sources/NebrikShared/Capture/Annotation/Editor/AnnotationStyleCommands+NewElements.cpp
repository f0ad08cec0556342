// What a new element gets from the style row: the style of the current tool's
// next element, and the label of the next step badge.
#include "NebrikShared/Capture/Annotation/Editor/AnnotationStyleCommands.h"

#include "NebrikAnnotation/StepBadgeLabel.h"

#include <QChar>
#include <algorithm>
#include <charconv>
#include <limits>

namespace NebrikShared {

using NebrikAnnotation::AnnotationKindCase;

namespace {

// A decimal integer with an optional sign, nothing else.
std::optional<qint64> decimalInteger(const QString& label)
{
    QByteArray text = label.toUtf8();
    if (text.startsWith('+'))
        text.remove(0, 1);
    if (text.isEmpty() || text == "-")
        return std::nullopt;
    qint64 value = 0;
    const char* end = text.constData() + text.size();
    const auto [last, error] = std::from_chars(text.constData(), end, value);
    if (error != std::errc() || last != end)
        return std::nullopt;
    return value;
}

bool isAllNumeric(const QString& text)
{
    const QList<uint> codePoints = text.toUcs4();
    return std::all_of(codePoints.begin(), codePoints.end(), [](uint c) { return QChar::isNumber(char32_t(c)); });
}

}  // namespace

NebrikAnnotation::AnnotationStyle AnnotationStyleCommands::currentStyle() const
{
    const Tool t = styleStateTool();
    const auto entry = [t](const auto& map) -> std::optional<std::decay_t<decltype(*map.cbegin())>> {
        if (const auto it = map.constFind(t); it != map.cend())
            return *it;
        return std::nullopt;
    };
    NebrikAnnotation::AnnotationStyle style = NebrikAnnotation::AnnotationStyle::defaults();
    style.strokeColor = m_style.strokeColor();
    style.lineWidth = m_style.lineWidth();
    style.mosaicBlockSize = m_style.mosaicBlockSize();
    style.blurRadius = m_style.blurRadius();
    style.dashed = m_style.dashed();
    style.shadow = m_style.shadowEnabled();
    style.outlineWidth = entry(m_style.memory.toolOutlineWidth);
    style.shadowRadius = entry(m_style.memory.toolShadowRadius);
    style.shadowOffset = entry(m_style.memory.toolShadowOffset);
    style.dashLength = entry(m_style.memory.toolDashLength);
    switch (t) {
    case Tool::arrow:
    case Tool::line: style.outline = m_style.outlineEnabled(); break;
    case Tool::text:
    case Tool::stepBadge: style.textOutline = m_style.outlineEnabled(); break;
    case Tool::watermark:
        style.watermarkAngle = m_style.watermarkAngle();
        style.watermarkSpacing = m_style.watermarkSpacing();
        style.opacity = m_style.watermarkOpacity();
        style.textOutline = m_style.outlineEnabled();
        break;
    case Tool::mosaic:
    case Tool::blur:
        style.textOutline = m_style.outlineEnabled();
        style.cornerRadius = 0;
        break;
    case Tool::magnifier:
        style.textOutline = m_style.outlineEnabled();
        style.magnifierZoom = m_style.magnifierZoom();
        style.strokeColor = RGBAColor::whiteColor();
        style.cornerRadius = maxCornerRadius;
        break;
    case Tool::spotlight:
        style.textOutline = m_style.outlineEnabled();
        style.fillColor = RGBAColor::blackColor().withAlpha(m_style.spotlightVeilOpacity());
        break;
    default: break;
    }
    if (m_style.fillEnabled() && (m_editor.tool() == Tool::rectangle || m_editor.tool() == Tool::ellipse))
        style.fillColor = m_style.strokeColor().withAlpha(m_style.memory.toolFillOpacity.value(t, 1.0));
    style.fontSize = m_style.textFontSize();
    if (supportsOpacity(t))
        style.opacity = m_style.elementOpacity();
    return style;
}

QString AnnotationStyleCommands::nextStepLabel() const
{
    QList<QString> labels;
    for (const Element& element : m_editor.document().elements) {
        if (element.kind.is(AnnotationKindCase::stepBadge))
            labels.append(*element.kind.string());
    }
    if (labels.isEmpty())
        return QStringLiteral("1");
    const QString& last = labels.constLast();
    if (!isAllNumeric(last))
        return NebrikAnnotation::StepBadgeLabel::next(last);
    qint64 largest = 0;
    bool any = false;
    for (const QString& label : labels) {
        if (const std::optional<qint64> value = decimalInteger(label)) {
            largest = any ? std::max(largest, *value) : *value;
            any = true;
        }
    }
    if (!any)
        largest = 0;
    // The largest number has no successor: the label repeats rather than wraps.
    if (largest == std::numeric_limits<qint64>::max())
        return QString::number(largest);
    return QString::number(largest + 1);
}

}  // namespace NebrikShared
