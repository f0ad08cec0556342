#include "NebrikShared/Capture/Annotation/AnnotationToolbarModel.h"

#include "NebrikAnnotation/AnnotationToolShortcuts.h"
#include "NebrikShared/Shared/Hotkeys/ShortcutText.h"
#include "NebrikShared/Shared/Localization/Localization.h"

#include <cmath>
#include <variant>

namespace NebrikShared::AnnotationToolbarModel {

using Kind = AnnotationEditorController::EffectIntensityKind;

const QList<ToolEntry>& toolEntries()
{
    static const QList<ToolEntry> entries{
        {AnnotationTool::rectangle, QStringLiteral("rectangle"), QStringLiteral("annotation.tool.rectangle")},
        {AnnotationTool::ellipse, QStringLiteral("circle"), QStringLiteral("annotation.tool.ellipse")},
        {AnnotationTool::freehand, QStringLiteral("scribble"), QStringLiteral("annotation.tool.pen")},
        {AnnotationTool::arrow, QStringLiteral("arrow.up.right"), QStringLiteral("annotation.tool.arrow")},
        {AnnotationTool::line, QStringLiteral("line.diagonal"), QStringLiteral("annotation.tool.line")},
        {AnnotationTool::text, QStringLiteral("t.square"), QStringLiteral("annotation.tool.text")},
        {AnnotationTool::stepBadge, QStringLiteral("1.circle"), QStringLiteral("annotation.tool.step")},
        {AnnotationTool::mosaic, QStringLiteral("square.grid.3x3.fill"), QStringLiteral("annotation.tool.mosaic")},
        {AnnotationTool::magnifier, QStringLiteral("magnifyingglass"), QStringLiteral("annotation.tool.magnifier")},
        {AnnotationTool::spotlight, QStringLiteral("flashlight.on.fill"), QStringLiteral("annotation.tool.spotlight")},
        {AnnotationTool::watermark, QStringLiteral("seal"), QStringLiteral("annotation.tool.watermark")},
        {AnnotationTool::crop, QStringLiteral("crop"), QStringLiteral("annotation.tool.crop")},
    };
    return entries;
}

QList<ToolEntry> visibleTools(bool allowsCropTool)
{
    QList<ToolEntry> shown;
    for (const ToolEntry& entry : toolEntries())
        if (entry.tool != AnnotationTool::crop || allowsCropTool)
            shown.append(entry);
    return shown;
}

QString shortcutSuffix(AnnotationTool tool)
{
    // Blur shares the censor button of the mosaic, and its letter with it.
    return NebrikAnnotation::shortcutSuffix(tool == AnnotationTool::blur ? AnnotationTool::mosaic : tool);
}

QString toolCaption(const ToolEntry& entry)
{
    return L(entry.key) + AnnotationToolbarModel::shortcutSuffix(entry.tool);
}

QString captionWithHint(const QString& text, const QString& hint)
{
    return hint.isEmpty() ? text : text + QStringLiteral(" (") + hint + u')';
}

QString censorSymbol(const AnnotationEditorController& controller)
{
    return controller.styleCommands().shows(AnnotationStyleRowPart::blur) ? QStringLiteral("drop.fill")
                                                                          : QStringLiteral("square.grid.3x3.fill");
}

QString censorCaption(const AnnotationEditorController& controller)
{
    return L(controller.styleCommands().shows(AnnotationStyleRowPart::blur)
                 ? QStringLiteral("annotation.tool.blur")
                 : QStringLiteral("annotation.tool.mosaic")) +
           QStringLiteral(" (M)");
}

QString translateCaption(const AnnotationEditorController& controller)
{
    bool hasTranslations = false;
    bool hidden = false;
    for (const auto& element : controller.document().elements) {
        if (const NebrikAnnotation::TranslatedBlock* block = element.kind.block()) {
            hasTranslations = true;
            hidden = hidden || block->isHidden;
        }
    }
    QString text = !hasTranslations ? L(QStringLiteral("annotation.translate"))
                   : hidden         ? L(QStringLiteral("annotation.translate.show"))
                                    : L(QStringLiteral("annotation.translate.hide"));
    return text + QStringLiteral(" (") + ShortcutText::of(Qt::SHIFT | Qt::Key_T) + u')';
}

QString ocrStatusText(const AnnotationEditorController& controller)
{
    const auto* ready = std::get_if<AnnotationRecognitionRun::OCRReady>(&controller.recognition().ocrState());
    if (!ready)
        return L(QStringLiteral("annotation.ocr.running"));
    return L(ready->hasText ? QStringLiteral("annotation.ocr.hint") : QStringLiteral("annotation.ocr.none"));
}

TranslateButton translateButton(const AnnotationEditorController& controller)
{
    const QString reason = controller.translationCapability().unavailableReason();
    if (!reason.isEmpty())
        return {false, reason};
    return {true, translateCaption(controller)};
}

bool showsFirstSeparator(bool supportsOCR, bool supportsTranslation, bool canSwitchToRecording,
                         bool canSwitchToScrollCapture)
{
    return supportsOCR || supportsTranslation || canSwitchToRecording || canSwitchToScrollCapture;
}

bool showsStyleControls(const AnnotationEditorController& controller)
{
    return controller.styleCommands().showsStyleControls();
}

SecondRowLayout secondRow(const AnnotationEditorController& controller)
{
    SecondRowLayout layout;
    if (controller.recognition().ocrMode()) {
        layout.row = SecondRow::recognition;
        return layout;
    }
    const bool style = showsStyleControls(controller);
    if (controller.recognition().translateMode() && !style) {
        layout.row = SecondRow::translate;
        return layout;
    }
    if (controller.styleCommands().shows(AnnotationStyleRowPart::watermark)) {
        layout.row = SecondRow::watermark;
        return layout;
    }
    if (!style)
        return layout;
    layout.row = SecondRow::style;
    if (controller.styleCommands().shows(AnnotationStyleRowPart::censor))
        layout.groups.append(StyleGroup::censorSwitch);
    if (controller.styleCommands().shows(AnnotationStyleRowPart::color))
        layout.groups.append(StyleGroup::colors);
    if (controller.styleCommands().shows(AnnotationStyleRowPart::width)) {
        layout.groups.append(StyleGroup::width);
        layout.lineOutline = controller.styleCommands().shows(AnnotationStyleRowPart::outline);
        layout.lineFill = controller.styleCommands().shows(AnnotationStyleRowPart::fill);
    }
    if (controller.styleCommands().shows(AnnotationStyleRowPart::text))
        layout.groups.append(StyleGroup::fontSize);
    if (controller.styleCommands().intensityKind())
        layout.groups.append(StyleGroup::intensity);
    if (controller.styleCommands().shows(AnnotationStyleRowPart::veil))
        layout.groups.append(StyleGroup::veil);
    if (controller.styleCommands().shows(AnnotationStyleRowPart::effect))
        layout.groups.append(StyleGroup::effectToggles);
    if (controller.styleCommands().shows(AnnotationStyleRowPart::opacity))
        layout.groups.append(StyleGroup::opacity);
    if (controller.styleCommands().showsLeaderDashToggle())
        layout.groups.append(StyleGroup::leaderDash);
    return layout;
}

int toolbarHeight(bool hasSecondRow)
{
    const int main = verticalPadding + buttonSize + verticalPadding;
    return hasSecondRow ? main + rowSpacing + secondRowHeight : main;
}

std::optional<int> rounded(double value)
{
    if (!std::isfinite(value) || std::abs(value) > 1e9)
        return std::nullopt;
    return int(std::round(value));
}

QString truncatedReadout(double value)
{
    if (!std::isfinite(value) || std::abs(value) > 1e9)
        return {};
    return QString::number(qint64(std::trunc(value)));
}

QString percentReadout(double fraction)
{
    const std::optional<int> percent = rounded(fraction * 100);
    return percent ? QString::number(*percent) + u'%' : QString();
}

bool opacityDialActive(double opacity)
{
    return opacity < 0.999;
}

std::optional<QString> opacityDialValue(double opacity)
{
    const std::optional<int> percent = rounded(opacity * 100);
    if (!percent || *percent > 99)
        return std::nullopt;
    return QString::number(*percent) + u'%';
}

IntensityRange intensityRange(std::optional<Kind> kind)
{
    if (kind == Kind::blur)
        return {QStringLiteral("drop"), 2, 60, 12};
    if (kind == Kind::magnifier)
        return {QStringLiteral("magnifyingglass"), 1, 8, 4};
    return {QStringLiteral("square.grid.3x3"), 4, 80, 16};
}

double intensityValue(const AnnotationEditorController& controller)
{
    switch (controller.styleCommands().intensityKind().value_or(Kind::mosaic)) {
    case Kind::mosaic: return controller.styleCommands().intensityKind() ? controller.style().mosaicBlockSize() : 0;
    case Kind::blur: return controller.style().blurRadius();
    case Kind::magnifier: return controller.style().magnifierZoom();
    }
    return 0;
}

}  // namespace NebrikShared::AnnotationToolbarModel
