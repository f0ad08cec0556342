// The style row's glyph toggles and the opacity dial (adjustable glyph
// buttons): a click switches the option, a double click resets it, a drag or
// the wheel changes its amount, and the tooltip shows the caption with the
// amount. Each reads the controller on every refresh.
#include "NebrikShared/Capture/Annotation/UI/AnnotationToolbar.h"

#include "NebrikShared/Capture/Annotation/AdjustableGlyphButton.h"
#include "NebrikShared/Capture/Annotation/AnnotationEditorController.h"
#include "NebrikShared/Capture/Annotation/UI/AnnotationTooltip.h"
#include "NebrikShared/Capture/Annotation/UI/BarTooltip.h"
#include "NebrikShared/Capture/Annotation/UI/GlyphControl.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "Platform/Geometry/ScreenGeometry.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QRect>
#include <cmath>

namespace NebrikShared {

namespace Model = AnnotationToolbarModel;

namespace {

struct ToggleSpec {
    std::function<QString()> symbol;
    QString captionKey;
    std::function<bool()> isActive;
    std::function<std::optional<QString>()> value;
    std::function<std::optional<QString>()> hoverValue;
    std::function<void()> onToggle;
    std::function<void(double)> onAdjust;
    std::function<void()> onReset;
    std::function<void(QSizeF)> onAdjustVector;
};

// The glyph button of one toggle, its description made anew from the
// controller on every refresh.
GlyphControl* makeToggle(AnnotationTooltip& tooltip, Platform::Scheduler& scheduler, ToggleSpec spec, QWidget* parent,
                         const std::function<void(std::function<void()>)>& onRefresh)
{
    auto* control = new GlyphControl(scheduler, parent);
    control->setFixedSize(Model::secondRowButtonSize, Model::secondRowButtonSize);
    // Its drags adjust it: they never move the toolbar.
    control->setProperty("stikto.ownsDrag", true);
    QPointer<GlyphControl> guard = control;
    control->onShowTooltip = [&tooltip, guard](const QString& text, std::optional<QRect> anchor) {
        if (!guard)
            return;
        std::optional<QRectF> yUp;
        if (anchor)
            yUp = Platform::ScreenGeometry::fromQt(QRectF(*anchor));
        tooltip.show(text, yUp, BarTooltip::placement(*guard));
    };
    control->onHideTooltip = [&tooltip] { tooltip.cancel(); };
    const auto refresh = [guard, spec] {
        if (!guard)
            return;
        AdjustableGlyphButton button;
        button.symbol = spec.symbol();
        button.isActive = spec.isActive();
        button.caption = L(spec.captionKey);
        button.value = spec.value;
        button.onToggle = spec.onToggle;
        button.onAdjust = spec.onAdjust;
        button.onReset = spec.onReset;
        button.onAdjustVector = spec.onAdjustVector;
        button.adjustable = true;
        button.hoverValue = spec.hoverValue;
        guard->apply(button);
    };
    refresh();
    onRefresh(refresh);
    return control;
}

std::function<std::optional<QString>()> integer(std::function<std::optional<double>()> read)
{
    return [read]() -> std::optional<QString> {
        const std::optional<double> value = read();
        if (!value)
            return std::nullopt;
        const std::optional<int> rounded = Model::rounded(*value);
        return rounded ? std::optional<QString>(QString::number(*rounded)) : std::nullopt;
    };
}

QString symbolName(const char* name)
{
    return QString::fromLatin1(name);
}

}  // namespace

namespace {

using Controller = AnnotationEditorController;

// The toggles by name; each reads and calls the controller through a guard.
ToggleSpec toggle(const QPointer<Controller>& c, const char* which)
{
    const QString name = QString::fromLatin1(which);
    ToggleSpec spec;
    const auto fixed = [](const char* symbol) { return [s = symbolName(symbol)] { return s; }; };
    const auto shadowValue =
        integer([c]() -> std::optional<double> { return c ? c->selectedShadowRadius() : std::nullopt; });
    const auto outlineValue =
        integer([c]() -> std::optional<double> { return c ? c->selectedOutlineWidth() : std::nullopt; });
    const auto outlineEffective = integer([c]() -> std::optional<double> {
        return c ? std::optional<double>(c->effectiveOutlineWidth()) : std::nullopt;
    });
    if (name == u"dashed" || name == u"leaderDash") {
        spec.symbol = fixed("square.dashed");
        spec.captionKey = QStringLiteral("annotation.dashed");
        spec.isActive = [c] { return c && c->dashed(); };
        spec.value = integer([c]() -> std::optional<double> { return c ? c->selectedDashLength() : std::nullopt; });
        spec.hoverValue = integer([c]() -> std::optional<double> {
            return c ? std::optional<double>(c->effectiveDashLength()) : std::nullopt;
        });
        spec.onToggle = [c] {
            if (c)
                c->setDashed(!c->dashed());
        };
        spec.onAdjust = [c](double s) {
            if (c)
                c->adjustDashLength(s);
        };
        spec.onReset = [c] {
            if (c)
                c->resetDashedToDefault();
        };
    } else if (name.endsWith(u"hadow")) {
        spec.symbol = fixed("shadow");
        spec.captionKey = QStringLiteral("annotation.shadow");
        spec.isActive = [c] { return c && c->shadowEnabled(); };
        spec.value = shadowValue;
        spec.hoverValue = integer([c]() -> std::optional<double> {
            return c ? std::optional<double>(c->selectedShadowRadius().value_or(4)) : std::nullopt;
        });
        spec.onToggle = [c] {
            if (c)
                c->setShadow(!c->shadowEnabled());
        };
        spec.onAdjust = [c](double s) {
            if (c)
                c->adjustShadowRadius(s);
        };
        const bool effect = name == u"effectShadow";
        spec.onReset = [c, effect] {
            if (!c)
                return;
            if (effect)
                c->resetEffectShadowToDefault();
            else
                c->resetShadowToDefault();
        };
    } else if (name == u"outline") {
        spec.symbol = fixed("circle.inset.filled");
        spec.captionKey = QStringLiteral("annotation.outline");
        spec.isActive = [c] { return c && c->outlineEnabled(); };
        spec.value = outlineValue;
        spec.hoverValue = outlineEffective;
        spec.onToggle = [c] {
            if (c)
                c->setOutline(!c->outlineEnabled());
        };
        spec.onAdjust = [c](double s) {
            if (c)
                c->adjustOutlineWidth(s);
        };
        spec.onReset = [c] {
            if (c)
                c->resetOutlineToDefault();
        };
    } else if (name == u"textOutline" || name == u"effectOutline" || name == u"watermarkOutline") {
        spec.symbol = fixed(name == u"effectOutline" ? "square.dashed" : "a.circle");
        spec.captionKey = QStringLiteral("annotation.textOutline");
        spec.isActive = [c] { return c && c->outlineEnabled(); };
        spec.value = outlineValue;
        if (name != u"watermarkOutline")
            spec.hoverValue = outlineEffective;
        spec.onToggle = [c, name] {
            if (!c)
                return;
            if (name == u"effectOutline")
                c->setEffectOutline(!c->outlineEnabled());
            else
                c->setTextOutline(!c->outlineEnabled());
        };
        spec.onAdjust = [c](double s) {
            if (c)
                c->adjustOutlineWidth(s);
        };
        spec.onReset = [c, name] {
            if (!c)
                return;
            if (name == u"effectOutline")
                c->resetEffectOutlineToDefault();
            else if (name == u"watermarkOutline")
                c->resetWatermarkOutlineToDefault();
            else
                c->resetTextOutlineToDefault();
        };
    } else if (name == u"fill") {
        spec.symbol = [c] { return c ? c->fillGlyph() : QStringLiteral("square.fill"); };
        spec.captionKey = QStringLiteral("annotation.fill");
        spec.isActive = [c] { return c && c->fillEnabled(); };
        spec.value = [c]() -> std::optional<QString> {
            const std::optional<double> opacity = c ? c->selectedFillOpacity() : std::nullopt;
            return opacity ? std::optional<QString>(Model::percentReadout(*opacity)) : std::nullopt;
        };
        spec.hoverValue = [c]() -> std::optional<QString> {
            return c ? std::optional<QString>(Model::percentReadout(c->effectiveFillOpacity())) : std::nullopt;
        };
        spec.onToggle = [c] {
            if (c)
                c->setFilled(!c->fillEnabled());
        };
        spec.onAdjust = [c](double s) {
            if (c)
                c->adjustFillOpacity(s);
        };
        spec.onReset = [c] {
            if (c)
                c->resetFillToDefault();
        };
    } else {  // the opacity dial
        spec.symbol = fixed("circle.lefthalf.filled");
        spec.captionKey = QStringLiteral("annotation.opacity");
        spec.isActive = [c] { return c && Model::opacityDialActive(c->elementOpacity()); };
        spec.value = [c]() -> std::optional<QString> {
            return c ? Model::opacityDialValue(c->elementOpacity()) : std::nullopt;
        };
        spec.hoverValue = [c]() -> std::optional<QString> {
            return c ? std::optional<QString>(Model::percentReadout(c->elementOpacity())) : std::nullopt;
        };
        spec.onToggle = [c] {
            if (c)
                c->toggleElementOpacity();
        };
        spec.onAdjust = [c](double s) {
            if (c)
                c->adjustElementOpacity(s);
        };
        spec.onReset = [c] {
            if (c)
                c->resetElementOpacity();
        };
    }
    return spec;
}

}  // namespace

static void addToggles(QHBoxLayout& row, QWidget* parent, AnnotationTooltip& tooltip, Platform::Scheduler& scheduler,
                       const QPointer<AnnotationEditorController>& controller, std::initializer_list<const char*> names,
                       const std::function<void(std::function<void()>)>& onRefresh)
{
    auto* group = new QWidget(parent);
    auto* layout = new QHBoxLayout(group);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    for (const char* name : names) {
        GlyphControl* control = makeToggle(tooltip, scheduler, toggle(controller, name), group, onRefresh);
        control->setObjectName(QString::fromLatin1(name));
        layout->addWidget(control);
    }
    row.addWidget(group);
}

void AnnotationToolbar::addLineToggles(QHBoxLayout& row)
{
    const auto refresh = [this](std::function<void()> step) { onRefresh(std::move(step)); };
    if (m_layout.lineOutline && m_layout.lineFill)
        addToggles(row, m_secondRow, m_services.tooltip, m_services.scheduler, m_controller,
                   {"dashed", "shadow", "outline", "fill"}, refresh);
    else if (m_layout.lineOutline)
        addToggles(row, m_secondRow, m_services.tooltip, m_services.scheduler, m_controller,
                   {"dashed", "shadow", "outline"}, refresh);
    else if (m_layout.lineFill)
        addToggles(row, m_secondRow, m_services.tooltip, m_services.scheduler, m_controller,
                   {"dashed", "shadow", "fill"}, refresh);
    else
        addToggles(row, m_secondRow, m_services.tooltip, m_services.scheduler, m_controller, {"dashed", "shadow"},
                   refresh);
}

void AnnotationToolbar::addTextToggles(QHBoxLayout& row)
{
    addToggles(row, m_secondRow, m_services.tooltip, m_services.scheduler, m_controller, {"textOutline", "shadow"},
               [this](std::function<void()> step) { onRefresh(std::move(step)); });
}

void AnnotationToolbar::addEffectToggles(QHBoxLayout& row)
{
    addToggles(row, m_secondRow, m_services.tooltip, m_services.scheduler, m_controller,
               {"effectOutline", "effectShadow"}, [this](std::function<void()> step) { onRefresh(std::move(step)); });
}

void AnnotationToolbar::addWatermarkToggles(QHBoxLayout& row)
{
    addToggles(row, m_secondRow, m_services.tooltip, m_services.scheduler, m_controller, {"watermarkOutline", "shadow"},
               [this](std::function<void()> step) { onRefresh(std::move(step)); });
}

void AnnotationToolbar::addOpacityDial(QHBoxLayout& row)
{
    // Pulled 4 points towards the item before it.
    row.addSpacing(-4);
    addToggles(row, m_secondRow, m_services.tooltip, m_services.scheduler, m_controller, {"opacity"},
               [this](std::function<void()> step) { onRefresh(std::move(step)); });
}

void AnnotationToolbar::addLeaderDashToggle(QHBoxLayout& row)
{
    addToggles(row, m_secondRow, m_services.tooltip, m_services.scheduler, m_controller, {"leaderDash"},
               [this](std::function<void()> step) { onRefresh(std::move(step)); });
}

}  // namespace NebrikShared
