// The toolbar's second row: which row, the style row's groups in order, the
// colour controls and the sliders.
#include "NebrikShared/Capture/Annotation/UI/AnnotationToolbar.h"

#include "NebrikShared/Capture/Annotation/AnnotationEditorController.h"
#include "NebrikShared/Capture/Annotation/RecentAnnotationColors.h"
#include "NebrikShared/Capture/Annotation/UI/AnnotationColorPanel.h"
#include "NebrikShared/Capture/Annotation/UI/AnnotationTooltip.h"
#include "NebrikShared/Capture/Annotation/UI/BarButton.h"
#include "NebrikShared/Capture/Annotation/UI/BarTooltip.h"
#include "NebrikShared/Capture/Annotation/UI/BarValueSlider.h"
#include "NebrikShared/Capture/Annotation/UI/ColorSwatchButton.h"
#include "NebrikShared/Capture/Annotation/UI/ToolbarDragFilter.h"
#include "NebrikShared/Shared/Localization/Localization.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace NebrikShared {

namespace Model = AnnotationToolbarModel;
using NebrikAnnotation::RGBAColor;

void AnnotationToolbar::rebuildSecondRow()
{
    m_rowRefreshers.clear();
    // A bubble of a control that goes with the old row would stay behind.
    if (m_secondRow)
        m_services.tooltip.cancel();
    delete m_secondRow;
    m_secondRow = nullptr;
    m_layout = m_controller ? Model::secondRow(*m_controller) : Model::SecondRowLayout{};
    m_hasLayout = true;
    m_placedAbove = m_controller && m_controller->toolbarPlacedAbove();
    if (m_layout.row != Model::SecondRow::none) {
        ++m_secondRowBuilds;
        m_secondRow = new QWidget(this);
        m_secondRow->setFixedHeight(Model::secondRowHeight);
        auto* row = new QHBoxLayout(m_secondRow);
        row->setContentsMargins(0, 0, 0, 0);
        switch (m_layout.row) {
        case Model::SecondRow::recognition:
        case Model::SecondRow::translate: {
            row->setSpacing(8);
            const auto& make = m_layout.row == Model::SecondRow::recognition ? makeRecognitionRow : makeTranslateRow;
            if (make)
                if (QWidget* content = make(m_secondRow))
                    row->addWidget(content);
            break;
        }
        case Model::SecondRow::watermark:
            row->setSpacing(10);
            buildWatermarkRow(*row);
            break;
        case Model::SecondRow::style:
            row->setSpacing(10);
            buildStyleRow(*row);
            break;
        case Model::SecondRow::none: break;
        }
        if (m_drag->onDrag)
            m_drag->watch(*m_secondRow);
    }
    arrangeRows();
    // Shown now rather than on the layout's next turn: until then the canvas
    // below would be laid out without the row, and the picture would jump.
    if (m_secondRow)
        m_secondRow->show();
    for (const auto& step : m_rowRefreshers)
        step();
}

void AnnotationToolbar::buildStyleRow(QHBoxLayout& row)
{
    for (const Model::StyleGroup group : std::as_const(m_layout.groups)) {
        switch (group) {
        case Model::StyleGroup::censorSwitch: addCensorSwitch(row); break;
        case Model::StyleGroup::colors: addColorControls(row); break;
        case Model::StyleGroup::width:
            addWidthSlider(row);
            addLineToggles(row);
            break;
        case Model::StyleGroup::fontSize:
            addFontSizeSlider(row);
            addTextToggles(row);
            break;
        case Model::StyleGroup::intensity: addIntensitySlider(row); break;
        case Model::StyleGroup::veil: addPercentSlider(row, true); break;
        case Model::StyleGroup::effectToggles: addEffectToggles(row); break;
        case Model::StyleGroup::opacity: addOpacityDial(row); break;
        case Model::StyleGroup::leaderDash: addLeaderDashToggle(row); break;
        }
    }
}

void AnnotationToolbar::buildWatermarkRow(QHBoxLayout& row)
{
    addColorControls(row);
    addPercentSlider(row, false);
    addWatermarkToggles(row);
}

void AnnotationToolbar::addCensorSwitch(QHBoxLayout& row)
{
    auto* pair = new QWidget(m_secondRow);
    auto* layout = new QHBoxLayout(pair);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    QPointer<AnnotationEditorController> controller = m_controller;
    const auto make = [&](const QString& symbol, const QString& key, bool blur) {
        auto* button = new BarButton(m_services.tooltip, pair);
        button->setSide(Model::secondRowButtonSize);
        button->setSymbol(symbol);
        button->setCaption(L(key));
        button->action = [controller, blur] {
            if (controller)
                controller->styleCommands().setCensorBlur(blur);
        };
        layout->addWidget(button);
        onRefresh([this, button, blur] {
            button->setActive(m_controller->styleCommands().shows(AnnotationStyleRowPart::blur) == blur);
        });
    };
    make(QStringLiteral("square.grid.3x3.fill"), QStringLiteral("annotation.tool.mosaic"), false);
    make(QStringLiteral("drop.fill"), QStringLiteral("annotation.tool.blur"), true);
    row.addWidget(pair);
}

void AnnotationToolbar::presentColorPanel(std::optional<RGBAColor> initial)
{
    QPointer<AnnotationEditorController> controller = m_controller;
    QPointer<RecentAnnotationColors> recent = m_services.recentColors;
    m_services.colorPanel.present(initial, [controller, recent](RGBAColor color) {
        if (controller)
            controller->styleCommands().setStrokeColorLive(color);
        if (recent)
            recent->noteUse(color);
    });
}

void AnnotationToolbar::addColorControls(QHBoxLayout& row)
{
    // One dot per offered colour; the list grows with the recent colours, so
    // the dots are kept in a box of their own that follows it.
    auto* dots = new QWidget(m_secondRow);
    auto* layout = new QHBoxLayout(dots);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    row.addWidget(dots);
    QPointer<AnnotationEditorController> controller = m_controller;
    auto swatches = std::make_shared<QList<ColorSwatchButton*>>();
    onRefresh([this, dots, layout, swatches, controller] {
        const QList<RGBAColor> colors = m_controller->styleCommands().availableColors();
        while (swatches->size() < colors.size()) {
            auto* swatch = new ColorSwatchButton(dots);
            layout->addWidget(swatch);
            swatches->append(swatch);
            if (m_drag->onDrag)
                m_drag->watch(*swatch);
        }
        while (swatches->size() > colors.size())
            delete swatches->takeLast();
        const RGBAColor stroke = m_controller->style().strokeColor();
        for (qsizetype i = 0; i < colors.size(); ++i) {
            ColorSwatchButton* swatch = (*swatches)[i];
            const RGBAColor color = colors[i];
            swatch->setColor(color);
            swatch->setSelected(RecentAnnotationColors::isApproximately(color, stroke));
            swatch->onClick = [this, controller, color](int clicks) {
                if (clicks < 2) {
                    if (controller)
                        controller->styleCommands().setStrokeColor(color);
                    return;
                }
                presentColorPanel(color);
            };
        }
    });
    auto* custom = new BarButton(m_services.tooltip, m_secondRow);
    custom->setSide(Model::secondRowButtonSize);
    custom->setSymbol(QStringLiteral("paintpalette"));
    custom->setCaption(L(QStringLiteral("annotation.customColor")));
    custom->action = [this, controller] {
        presentColorPanel(controller ? std::optional<RGBAColor>(controller->style().strokeColor()) : std::nullopt);
    };
    row.addWidget(custom);
}

namespace {

BarValueSlider::Binding gestureBinding(const QPointer<AnnotationEditorController>& controller,
                                       std::function<double(const AnnotationEditorController&)> read,
                                       std::function<void(AnnotationEditorController&, double)> write,
                                       std::function<QString(double)> readout)
{
    BarValueSlider::Binding binding;
    binding.read = [controller, read] { return controller ? read(*controller) : 0.0; };
    binding.write = [controller, write](double value) {
        if (controller)
            write(*controller, value);
    };
    binding.onBegin = [controller] {
        if (controller)
            controller->beginStyleGesture();
    };
    binding.onEnd = [controller] {
        if (controller)
            controller->endStyleGesture();
    };
    binding.readout = std::move(readout);
    return binding;
}

}  // namespace

QWidget* AnnotationToolbar::addWidthSlider(QHBoxLayout& row)
{
    auto* slider =
        new BarValueSlider(gestureBinding(
                               m_controller, [](const AnnotationEditorController& c) { return c.style().lineWidth(); },
                               [](AnnotationEditorController& c, double v) { c.styleCommands().setLineWidth(v); },
                               Model::truncatedReadout),
                           1, 50, m_controller->styleCommands().defaultLineWidth(), 110, 26, m_secondRow);
    slider->setObjectName(QStringLiteral("widthSlider"));
    onRefresh([this, slider] { slider->setRange(1, 50, m_controller->styleCommands().defaultLineWidth()); });
    row.addWidget(slider);
    return slider;
}

QWidget* AnnotationToolbar::addFontSizeSlider(QHBoxLayout& row)
{
    auto* slider =
        new BarValueSlider(gestureBinding(
                               m_controller,
                               [](const AnnotationEditorController& c) { return c.style().textFontSize(); },
                               [](AnnotationEditorController& c, double v) { c.styleCommands().setTextFontSize(v); },
                               Model::truncatedReadout),
                           10, 200, m_controller->activeToolDefaultFontSize(), 110, 26, m_secondRow);
    slider->setObjectName(QStringLiteral("fontSizeSlider"));
    onRefresh([this, slider] { slider->setRange(10, 200, m_controller->activeToolDefaultFontSize()); });
    row.addWidget(slider);
    return slider;
}

QWidget* AnnotationToolbar::addIntensitySlider(QHBoxLayout& row)
{
    using Kind = AnnotationEditorController::EffectIntensityKind;
    const auto kind = m_controller->styleCommands().intensityKind();
    const Model::IntensityRange intensity = Model::intensityRange(kind);
    const bool zoom = kind == Kind::magnifier;
    auto* slider =
        new BarValueSlider(gestureBinding(
                               m_controller,
                               [](const AnnotationEditorController& c) { return Model::intensityValue(c); },
                               [](AnnotationEditorController& c, double v) { c.styleCommands().setEffectIntensity(v); },
                               zoom ? std::function<QString(double)>([](double v) { return Model::percentReadout(v); })
                                    : std::function<QString(double)>(Model::truncatedReadout)),
                           intensity.minimum, intensity.maximum, intensity.defaultValue, 110, zoom ? 34 : 26,
                           m_secondRow);
    slider->setObjectName(QStringLiteral("intensitySlider"));
    slider->setSymbol(intensity.symbol);
    BarTooltip::attach(*slider, m_services.tooltip, [] { return L(QStringLiteral("annotation.intensity")); });
    onRefresh([this, slider] {
        const Model::IntensityRange now = Model::intensityRange(m_controller->styleCommands().intensityKind());
        slider->setSymbol(now.symbol);
        slider->setRange(now.minimum, now.maximum, now.defaultValue);
    });
    row.addWidget(slider);
    return slider;
}

QWidget* AnnotationToolbar::addPercentSlider(QHBoxLayout& row, bool veil)
{
    const double minimum =
        veil ? AnnotationStyleCommands::spotlightVeilMinimum : AnnotationStyleCommands::watermarkOpacityMinimum;
    const double maximum =
        veil ? AnnotationStyleCommands::spotlightVeilMaximum : AnnotationStyleCommands::watermarkOpacityMaximum;
    const double reset =
        veil ? AnnotationStyleState::defaultSpotlightVeilOpacity : AnnotationStyleState::defaultWatermarkOpacity;
    auto* slider =
        new BarValueSlider(gestureBinding(
                               m_controller,
                               [veil](const AnnotationEditorController& c) {
                                   return veil ? c.style().spotlightVeilOpacity() : c.style().watermarkOpacity();
                               },
                               [veil](AnnotationEditorController& c, double v) {
                                   if (veil)
                                       c.styleCommands().setSpotlightVeilOpacity(v);
                                   else
                                       c.styleCommands().setWatermarkOpacity(v);
                               },
                               Model::percentReadout),
                           minimum, maximum, reset, 90, 30, m_secondRow);
    slider->setObjectName(veil ? QStringLiteral("veilSlider") : QStringLiteral("watermarkOpacitySlider"));
    slider->setSymbol(QStringLiteral("circle.lefthalf.filled"));
    const QString key =
        veil ? QStringLiteral("annotation.spotlight.veil") : QStringLiteral("annotation.watermark.opacity");
    BarTooltip::attach(*slider, m_services.tooltip, [key] { return L(key); });
    onRefresh([slider] { slider->refresh(); });
    row.addWidget(slider);
    return slider;
}

}  // namespace NebrikShared
