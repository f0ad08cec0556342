// The style row's glyph toggles and the opacity dial: a click switches the
// option, a double click resets it, the wheel changes its amount (ten steps
// with Shift), and the tooltip shows the caption with the amount.
#include "NebrikShared/Capture/Annotation/UI/AnnotationToolbar.h"

#include "NebrikShared/Capture/Annotation/AnnotationEditorController.h"
#include "NebrikShared/Capture/Annotation/UI/AnnotationTooltip.h"
#include "NebrikShared/Capture/Annotation/UI/BarButton.h"
#include "NebrikShared/Capture/Annotation/UI/BarTooltip.h"
#include "NebrikShared/Shared/Localization/Localization.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QWheelEvent>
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
};

class ToolbarToggle final : public BarButton {
public:
    ToolbarToggle(AnnotationTooltip& tooltip, ToggleSpec spec, QWidget* parent)
        : BarButton(tooltip, parent), m_spec(std::move(spec))
    {
        setProperty("stikto.ownsDrag", true);
        action = [this] { m_spec.onToggle(); };
        refresh();
    }
    void refresh()
    {
        setSymbol(m_spec.symbol());
        setActive(m_spec.isActive());
        setCaption(captionText());
    }
    QString captionText() const
    {
        const QString caption = L(m_spec.captionKey);
        std::optional<QString> value = m_spec.value ? m_spec.value() : std::nullopt;
        if (!value && m_adjusted && m_spec.hoverValue)
            value = m_spec.hoverValue();
        return value ? caption + QStringLiteral("：") + *value : caption;
    }

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && isEnabled())
            m_spec.onReset();
    }
    void wheelEvent(QWheelEvent* event) override
    {
        const int delta = event->angleDelta().y() != 0 ? event->angleDelta().y() : event->angleDelta().x();
        if (delta == 0)
            return;
        const double step = (delta > 0 ? 1 : -1) * (event->modifiers() & Qt::ShiftModifier ? 10 : 1);
        m_spec.onAdjust(step);
        m_adjusted = true;
        event->accept();
    }
    void leaveEvent(QEvent* event) override
    {
        m_adjusted = false;
        BarButton::leaveEvent(event);
    }

private:
    ToggleSpec m_spec;
    bool m_adjusted = false;
};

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

static void addToggles(AnnotationToolbar& toolbar, QHBoxLayout& row, QWidget* parent, AnnotationTooltip& tooltip,
                       const QPointer<AnnotationEditorController>& controller, std::initializer_list<const char*> names,
                       const std::function<void(std::function<void()>)>& onRefresh)
{
    auto* group = new QWidget(parent);
    auto* layout = new QHBoxLayout(group);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    for (const char* name : names) {
        auto* button = new ToolbarToggle(tooltip, toggle(controller, name), group);
        button->setObjectName(QString::fromLatin1(name));
        layout->addWidget(button);
        onRefresh([button] { button->refresh(); });
    }
    row.addWidget(group);
    Q_UNUSED(toolbar);
}

void AnnotationToolbar::addLineToggles(QHBoxLayout& row)
{
    const auto refresh = [this](std::function<void()> step) { onRefresh(std::move(step)); };
    if (m_layout.lineOutline && m_layout.lineFill)
        addToggles(*this, row, m_secondRow, m_services.tooltip, m_controller, {"dashed", "shadow", "outline", "fill"},
                   refresh);
    else if (m_layout.lineOutline)
        addToggles(*this, row, m_secondRow, m_services.tooltip, m_controller, {"dashed", "shadow", "outline"}, refresh);
    else if (m_layout.lineFill)
        addToggles(*this, row, m_secondRow, m_services.tooltip, m_controller, {"dashed", "shadow", "fill"}, refresh);
    else
        addToggles(*this, row, m_secondRow, m_services.tooltip, m_controller, {"dashed", "shadow"}, refresh);
}

void AnnotationToolbar::addTextToggles(QHBoxLayout& row)
{
    addToggles(*this, row, m_secondRow, m_services.tooltip, m_controller, {"textOutline", "shadow"},
               [this](std::function<void()> step) { onRefresh(std::move(step)); });
}

void AnnotationToolbar::addEffectToggles(QHBoxLayout& row)
{
    addToggles(*this, row, m_secondRow, m_services.tooltip, m_controller, {"effectOutline", "effectShadow"},
               [this](std::function<void()> step) { onRefresh(std::move(step)); });
}

void AnnotationToolbar::addWatermarkToggles(QHBoxLayout& row)
{
    addToggles(*this, row, m_secondRow, m_services.tooltip, m_controller, {"watermarkOutline", "shadow"},
               [this](std::function<void()> step) { onRefresh(std::move(step)); });
}

void AnnotationToolbar::addOpacityDial(QHBoxLayout& row)
{
    // Pulled 4 points towards the item before it.
    row.addSpacing(-4);
    addToggles(*this, row, m_secondRow, m_services.tooltip, m_controller, {"opacity"},
               [this](std::function<void()> step) { onRefresh(std::move(step)); });
}

void AnnotationToolbar::addLeaderDashToggle(QHBoxLayout& row)
{
    addToggles(*this, row, m_secondRow, m_services.tooltip, m_controller, {"leaderDash"},
               [this](std::function<void()> step) { onRefresh(std::move(step)); });
}

}  // namespace NebrikShared
