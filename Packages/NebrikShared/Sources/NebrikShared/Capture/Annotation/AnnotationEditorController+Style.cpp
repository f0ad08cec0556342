// The style state of the editor: what the current tool and the selection show,
// and the style a new element gets.
#include "NebrikShared/Capture/Annotation/AnnotationEditorController.h"

#include "NebrikAnnotation/StepBadgeLabel.h"

#include <QChar>
#include <QStringView>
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

std::optional<NebrikAnnotation::RGBAColor> AnnotationEditorController::rememberedColor(AnnotationTool slot) const
{
    if (const auto it = m_style.toolColors.constFind(slot); it != m_style.toolColors.cend())
        return *it;
    return std::nullopt;
}

std::optional<double> AnnotationEditorController::rememberedWidth(AnnotationTool tool) const
{
    if (const auto it = m_style.toolWidths.constFind(tool); it != m_style.toolWidths.cend())
        return *it;
    return std::nullopt;
}

std::optional<double> AnnotationEditorController::rememberedFontSize(AnnotationTool tool) const
{
    if (const auto it = m_style.rememberedFontSizes.constFind(tool); it != m_style.rememberedFontSizes.cend())
        return *it;
    return std::nullopt;
}

NebrikAnnotation::AnnotationStyle AnnotationEditorController::currentStyle() const
{
    const AnnotationTool t = m_styleCommands.styleStateTool();
    const auto entry = [t](const auto& map) -> std::optional<std::decay_t<decltype(*map.cbegin())>> {
        if (const auto it = map.constFind(t); it != map.cend())
            return *it;
        return std::nullopt;
    };
    AnnotationStyle style = AnnotationStyle::defaults();
    style.strokeColor = m_style.strokeColor();
    style.lineWidth = m_style.lineWidth();
    style.mosaicBlockSize = m_style.mosaicBlockSize();
    style.blurRadius = m_style.blurRadius();
    style.dashed = m_style.dashed();
    style.shadow = m_style.shadowEnabled();
    style.outlineWidth = entry(m_style.toolOutlineWidth);
    style.shadowRadius = entry(m_style.toolShadowRadius);
    style.shadowOffset = entry(m_style.toolShadowOffset);
    style.dashLength = entry(m_style.toolDashLength);
    switch (t) {
    case AnnotationTool::arrow:
    case AnnotationTool::line: style.outline = m_style.outlineEnabled(); break;
    case AnnotationTool::text:
    case AnnotationTool::stepBadge: style.textOutline = m_style.outlineEnabled(); break;
    case AnnotationTool::watermark:
        style.watermarkAngle = m_style.watermarkAngle();
        style.watermarkSpacing = m_style.watermarkSpacing();
        style.opacity = m_style.watermarkOpacity();
        style.textOutline = m_style.outlineEnabled();
        break;
    case AnnotationTool::mosaic:
    case AnnotationTool::blur:
        style.textOutline = m_style.outlineEnabled();
        style.cornerRadius = 0;
        break;
    case AnnotationTool::magnifier:
        style.textOutline = m_style.outlineEnabled();
        style.magnifierZoom = m_style.magnifierZoom();
        style.strokeColor = RGBAColor::whiteColor();
        style.cornerRadius = AnnotationStyleCommands::maxCornerRadius;
        break;
    case AnnotationTool::spotlight:
        style.textOutline = m_style.outlineEnabled();
        style.fillColor = RGBAColor::blackColor().withAlpha(m_style.spotlightVeilOpacity());
        break;
    default: break;
    }
    if (m_style.fillEnabled() && (m_tool == AnnotationTool::rectangle || m_tool == AnnotationTool::ellipse))
        style.fillColor = m_style.strokeColor().withAlpha(m_style.toolFillOpacity.value(t, 1.0));
    style.fontSize = m_style.textFontSize();
    if (AnnotationStyleCommands::supportsOpacity(t))
        style.opacity = m_style.elementOpacity();
    return style;
}

QString AnnotationEditorController::nextStepLabel() const
{
    QList<QString> labels;
    for (const AnnotationElement& element : m_document.elements) {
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

std::optional<NebrikAnnotation::AnnotationElement> AnnotationEditorController::existingWatermark() const
{
    for (const AnnotationElement& element : m_document.elements) {
        if (element.kind.is(AnnotationKindCase::watermark))
            return element;
    }
    return std::nullopt;
}

}  // namespace NebrikShared
