#include "NebrikShared/Capture/Settings/UI/RecordingEffectColorSwatches.h"

#include "NebrikShared/Capture/Settings/CaptureSettingsPageModels.h"
#include "Platform/Defaults/UserDefaults.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace NebrikShared {

namespace {
constexpr int swatchSide = 18;
constexpr int swatchGap = 8;
constexpr int ringInset = 3;
}  // namespace

RecordingEffectColorSwatches::RecordingEffectColorSwatches(Platform::UserDefaults& defaults, QWidget* parent)
    : QWidget(parent), m_defaults(defaults), m_selection(RecordingEffectColor::current(defaults))
{
    setObjectName(QStringLiteral("recordingEffectColorSwatches"));
    setMouseTracking(true);
}

QRect RecordingEffectColorSwatches::swatchRect(RecordingEffectColor::Value color) const
{
    const int index = int(color);
    return {ringInset + 1 + index * (swatchSide + swatchGap + 2 * ringInset), 3 + ringInset + 1, swatchSide,
            swatchSide};
}

QSize RecordingEffectColorSwatches::sizeHint() const
{
    const QRect last = swatchRect(RecordingEffectColor::Value::white);
    return {last.right() + ringInset + 3, last.bottom() + ringInset + 5};
}

void RecordingEffectColorSwatches::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor label = palette().color(QPalette::WindowText);
    for (const auto color : RecordingEffectColor::allCases()) {
        const QRectF swatch = swatchRect(color);
        painter.setPen(Qt::NoPen);
        painter.setBrush(RecordingEffectColor::color(color));
        painter.drawEllipse(swatch);
        QColor outline = label;
        outline.setAlphaF(swatchOutlineOpacity(color));
        painter.setPen(QPen(outline, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(swatch.adjusted(0.5, 0.5, -0.5, -0.5));
        if (color == m_selection) {
            painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
            painter.drawEllipse(swatch.adjusted(-ringInset, -ringInset, ringInset, ringInset));
        }
    }
}

bool RecordingEffectColorSwatches::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        const QPoint at = static_cast<QHelpEvent*>(event)->pos();
        for (const auto color : RecordingEffectColor::allCases())
            if (swatchRect(color).contains(at)) {
                QString name = RecordingEffectColor::rawValue(color);
                name[0] = name.at(0).toUpper();
                QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), name, this);
                return true;
            }
        QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

void RecordingEffectColorSwatches::mouseReleaseEvent(QMouseEvent* event)
{
    for (const auto color : RecordingEffectColor::allCases()) {
        const QRectF swatch = swatchRect(color);
        const QPointF d = event->position() - swatch.center();
        if (d.x() * d.x() + d.y() * d.y() <= (swatchSide / 2.0) * (swatchSide / 2.0)) {
            m_selection = color;
            RecordingEffectColor::setCurrent(color, m_defaults);
            update();
            return;
        }
    }
}

}  // namespace NebrikShared
