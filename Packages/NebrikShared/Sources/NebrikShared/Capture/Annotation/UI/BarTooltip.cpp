#include "NebrikShared/Capture/Annotation/UI/BarTooltip.h"

#include "NebrikShared/Capture/Annotation/UI/AnnotationTooltip.h"
#include "Platform/Geometry/ScreenGeometry.h"

#include <QEvent>
#include <QVariant>
#include <QWidget>

namespace NebrikShared::BarTooltip {

namespace {

constexpr const char* placementProperty = "stikto.barTooltipPlacement";

class HoverTooltip final : public QObject {
public:
    HoverTooltip(QWidget& widget, AnnotationTooltip& tooltip, std::function<QString()> text)
        : QObject(&widget), m_widget(widget), m_tooltip(tooltip), m_text(std::move(text))
    {
        widget.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Enter)
            m_tooltip.show(m_text(), screenRect(m_widget), placement(m_widget));
        else if (event->type() == QEvent::Leave)
            m_tooltip.cancel();
        return false;
    }

private:
    QWidget& m_widget;
    AnnotationTooltip& m_tooltip;
    std::function<QString()> m_text;
};

}  // namespace

void setPlacement(QWidget& container, AnnotationTooltipGeometry::Placement placement)
{
    container.setProperty(placementProperty, int(placement));
}

AnnotationTooltipGeometry::Placement placement(const QWidget& widget)
{
    for (const QWidget* w = &widget; w; w = w->parentWidget()) {
        const QVariant value = w->property(placementProperty);
        if (value.isValid())
            return AnnotationTooltipGeometry::Placement(value.toInt());
    }
    return AnnotationTooltipGeometry::Placement::above;
}

QRectF screenRect(const QWidget& widget)
{
    return Platform::ScreenGeometry::fromQt(QRectF(widget.mapToGlobal(QPoint(0, 0)), QSizeF(widget.size())));
}

void attach(QWidget& widget, AnnotationTooltip& tooltip, std::function<QString()> text)
{
    new HoverTooltip(widget, tooltip, std::move(text));
}

}  // namespace NebrikShared::BarTooltip
