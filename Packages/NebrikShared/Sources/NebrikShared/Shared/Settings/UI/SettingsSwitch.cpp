#include "NebrikShared/Shared/Settings/UI/SettingsSwitch.h"

#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/Settings/SettingsFade.h"
#include "NebrikShared/Shared/Settings/SettingsNavigator.h"
#include "NebrikShared/Shared/Settings/UI/SettingsDrawing.h"
#include "NebrikShared/Shared/Settings/UI/SettingsLabel.h"
#include "NebrikShared/Shared/UI/SemanticColors.h"

#include <QBoxLayout>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <utility>

namespace NebrikShared {

namespace {

using SettingsDrawing::rounded;

constexpr QSizeF switchSize(34, 20);
constexpr double switchSeconds = 0.15;

}  // namespace

SettingsSwitch::SettingsSwitch(Platform::Scheduler& scheduler, SettingsBinding<bool> isOn, QWidget* parent)
    : QAbstractButton(parent)
    , m_binding(std::move(isOn))
    , m_knob(std::make_unique<SettingsFade>(scheduler, [this] { update(); }))
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_binding.observe(this, [this] { follow(); });
    setChecked(m_binding.value());
    m_knob->setTarget(m_binding.value(), 0);
}

SettingsSwitch::~SettingsSwitch() = default;

double SettingsSwitch::knobPosition() const
{
    return m_knob->amount();
}

QSize SettingsSwitch::sizeHint() const
{
    return switchSize.toSize();
}

void SettingsSwitch::follow()
{
    const bool on = m_binding.value();
    if (isChecked() != on)
        setChecked(on);
    m_knob->setTarget(on, isVisible() ? switchSeconds : 0);
}

void SettingsSwitch::nextCheckState()
{
    // The bound value is the truth: write it and show what it then holds.
    m_binding.setValue(!m_binding.value());
    follow();
}

bool SettingsSwitch::hitButton(const QPoint& pos) const
{
    return rect().contains(pos);
}

void SettingsSwitch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const SemanticColors colors = semanticColors(this);
    const QRectF track(QPointF(0, (height() - switchSize.height()) / 2), switchSize);
    const double t = knobPosition();
    QColor off = colors.primary(colors.isDark ? 0.18 : 0.12);
    QColor fill = colors.accent;
    fill.setAlphaF(float(t));
    painter.fillPath(rounded(track, track.height() / 2), off);
    painter.fillPath(rounded(track, track.height() / 2), fill);
    if (hasFocus()) {
        painter.setPen(QPen(colors.accentAt(0.5), 2));
        painter.drawPath(rounded(track.adjusted(-1, -1, 1, 1), track.height() / 2 + 1));
    }
    const double inset = 2;
    const double knob = track.height() - 2 * inset;
    const double x = track.left() + inset + (track.width() - 2 * inset - knob) * t;
    const QRectF knobRect(x, track.top() + inset, knob, knob);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 40));
    painter.drawEllipse(knobRect.translated(0, 0.5));
    painter.setBrush(isEnabled() ? QColor(Qt::white) : QColor(235, 235, 235));
    painter.drawEllipse(knobRect);
}

}  // namespace NebrikShared
