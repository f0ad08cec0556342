// The style row's glyph toggles and the opacity dial (adjustable glyph
// buttons): a click switches the option, a double click resets it, a drag or
// the wheel changes its amount, and the tooltip shows the caption with the
// amount. Each reads the controller on every refresh.
#include "NebrikShared/Capture/Annotation/UI/AnnotationToolbar.h"

#include "NebrikShared/Capture/Annotation/AdjustableGlyphButton.h"
#include "NebrikShared/Capture/Annotation/AnnotationEditorController.h"
#include "NebrikShared/Capture/Annotation/Editor/AnnotationStyleControls.h"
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

struct ToggleDescription {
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
GlyphControl* makeToggle(AnnotationTooltip& tooltip, Platform::Scheduler& scheduler, ToggleDescription looks,
                         QWidget* parent, const std::function<void(std::function<void()>)>& onRefresh)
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
    const auto refresh = [guard, looks] {
        if (!guard)
            return;
        AdjustableGlyphButton button;
        button.symbol = looks.symbol();
        button.isActive = looks.isActive();
        button.caption = L(looks.captionKey);
        button.value = looks.value;
        button.onToggle = looks.onToggle;
        button.onAdjust = looks.onAdjust;
        button.onReset = looks.onReset;
        button.onAdjustVector = looks.onAdjustVector;
        button.adjustable = true;
        button.hoverValue = looks.hoverValue;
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
ToggleDescription toggle(const QPointer<Controller>& c, const char* which)
{
    const QString name = QString::fromLatin1(which);
    ToggleDescription looks;
    const auto fixed = [](const char* symbol) { return [s = symbolName(symbol)] { return s; }; };
    const auto shadowValue = integer([c]() -> std::optional<double> {
        return c ? c->styleCommands().amounts().selected(AnnotationStyleControls::shadowRadius) : std::nullopt;
    });
    const auto outlineValue = integer([c]() -> std::optional<double> {
        return c ? c->styleCommands().amounts().selected(AnnotationStyleControls::outlineWidth) : std::nullopt;
    });
    const auto outlineEffective = integer([c]() -> std::optional<double> {
        return c ? std::optional<double>(c->styleCommands().amounts().effective(AnnotationStyleControls::outlineWidth))
                 : std::nullopt;
    });
    if (name == u"dashed" || name == u"leaderDash") {
        looks.symbol = fixed("square.dashed");
        looks.captionKey = QStringLiteral("annotation.dashed");
        looks.isActive = [c] { return c && c->style().dashed(); };
        looks.value = integer([c]() -> std::optional<double> {
            return c ? c->styleCommands().amounts().selected(AnnotationStyleControls::dashLength) : std::nullopt;
        });
        looks.hoverValue = integer([c]() -> std::optional<double> {
            return c ? std::optional<double>(
                           c->styleCommands().amounts().effective(AnnotationStyleControls::dashLength))
                     : std::nullopt;
        });
        looks.onToggle = [c] {
            if (c)
                c->styleCommands().setToggle(AnnotationStyleControls::dashed, !c->style().dashed());
        };
        looks.onAdjust = [c](double s) {
            if (c)
                c->styleCommands().amounts().adjust(AnnotationStyleControls::dashLength, s);
        };
        looks.onReset = [c] {
            if (c)
                c->styleCommands().resetToggle(AnnotationStyleControls::dashed);
        };
    } else if (name.endsWith(u"hadow")) {
        looks.symbol = fixed("shadow");
        looks.captionKey = QStringLiteral("annotation.shadow");
        looks.isActive = [c] { return c && c->style().shadowEnabled(); };
        looks.value = shadowValue;
        looks.hoverValue = integer([c]() -> std::optional<double> {
            return c ? std::optional<double>(
                           c->styleCommands().amounts().selected(AnnotationStyleControls::shadowRadius).value_or(4))
                     : std::nullopt;
        });
        looks.onToggle = [c] {
            if (c)
                c->styleCommands().setToggle(AnnotationStyleControls::shadow, !c->style().shadowEnabled());
        };
        looks.onAdjust = [c](double s) {
            if (c)
                c->styleCommands().amounts().adjust(AnnotationStyleControls::shadowRadius, s);
        };
        const bool effect = name == u"effectShadow";
        looks.onReset = [c, effect] {
            if (!c)
                return;
            if (effect)
                c->styleCommands().resetToggle(AnnotationStyleControls::effectShadow);
            else
                c->styleCommands().resetToggle(AnnotationStyleControls::shadow);
        };
    } else if (name == u"outline") {
        looks.symbol = fixed("circle.inset.filled");
        looks.captionKey = QStringLiteral("annotation.outline");
        looks.isActive = [c] { return c && c->style().outlineEnabled(); };
        looks.value = outlineValue;
        looks.hoverValue = outlineEffective;
        looks.onToggle = [c] {
            if (c)
                c->styleCommands().setToggle(AnnotationStyleControls::outline, !c->style().outlineEnabled());
        };
        looks.onAdjust = [c](double s) {
            if (c)
                c->styleCommands().amounts().adjust(AnnotationStyleControls::outlineWidth, s);
        };
        looks.onReset = [c] {
            if (c)
                c->styleCommands().resetToggle(AnnotationStyleControls::outline);
        };
    } else if (name == u"textOutline" || name == u"effectOutline" || name == u"watermarkOutline") {
        looks.symbol = fixed(name == u"effectOutline" ? "square.dashed" : "a.circle");
        looks.captionKey = QStringLiteral("annotation.textOutline");
        looks.isActive = [c] { return c && c->style().outlineEnabled(); };
        looks.value = outlineValue;
        if (name != u"watermarkOutline")
            looks.hoverValue = outlineEffective;
        looks.onToggle = [c, name] {
            if (!c)
                return;
            if (name == u"effectOutline")
                c->styleCommands().setToggle(AnnotationStyleControls::effectOutline, !c->style().outlineEnabled());
            else
                c->styleCommands().setToggle(AnnotationStyleControls::textOutline, !c->style().outlineEnabled());
        };
        looks.onAdjust = [c](double s) {
            if (c)
                c->styleCommands().amounts().adjust(AnnotationStyleControls::outlineWidth, s);
        };
        looks.onReset = [c, name] {
            if (!c)
                return;
            if (name == u"effectOutline")
                c->styleCommands().resetToggle(AnnotationStyleControls::effectOutline);
            else if (name == u"watermarkOutline")
                c->styleCommands().resetToggle(AnnotationStyleControls::watermarkOutline);
            else
                c->styleCommands().resetToggle(AnnotationStyleControls::textOutline);
        };
    } else if (name == u"fill") {
        looks.symbol = [c] { return c ? c->styleCommands().fillGlyph() : QStringLiteral("square.fill"); };
        looks.captionKey = QStringLiteral("annotation.fill");
        looks.isActive = [c] { return c && c->style().fillEnabled(); };
        looks.value = [c]() -> std::optional<QString> {
            const std::optional<double> opacity = c ? c->styleCommands().selectedFillOpacity() : std::nullopt;
            return opacity ? std::optional<QString>(Model::percentReadout(*opacity)) : std::nullopt;
        };
        looks.hoverValue = [c]() -> std::optional<QString> {
            return c ? std::optional<QString>(Model::percentReadout(c->styleCommands().effectiveFillOpacity()))
                     : std::nullopt;
        };
        looks.onToggle = [c] {
            if (c)
                c->styleCommands().setFilled(!c->style().fillEnabled());
        };
        looks.onAdjust = [c](double s) {
            if (c)
                c->styleCommands().adjustFillOpacity(s);
        };
        looks.onReset = [c] {
            if (c)
                c->styleCommands().resetToggle(AnnotationStyleControls::fill);
        };
    } else {  // the opacity dial
        looks.symbol = fixed("circle.lefthalf.filled");
        looks.captionKey = QStringLiteral("annotation.opacity");
        looks.isActive = [c] { return c && Model::opacityDialActive(c->style().elementOpacity()); };
        looks.value = [c]() -> std::optional<QString> {
            return c ? Model::opacityDialValue(c->style().elementOpacity()) : std::nullopt;
        };
        looks.hoverValue = [c]() -> std::optional<QString> {
            return c ? std::optional<QString>(Model::percentReadout(c->style().elementOpacity())) : std::nullopt;
        };
        looks.onToggle = [c] {
            if (c)
                c->styleCommands().toggleElementOpacity();
        };
        looks.onAdjust = [c](double s) {
            if (c)
                c->styleCommands().adjustElementOpacity(s);
        };
        looks.onReset = [c] {
            if (c)
                c->styleCommands().resetElementOpacity();
        };
    }
    return looks;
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
