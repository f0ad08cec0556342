#include "NebrikShared/Capture/Translation/Settings/UI/SmallSpinner.h"

#include "NebrikShared/Capture/Translation/Settings/UI/TranslationSettingsColors.h"

#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cmath>

namespace NebrikShared {

SmallSpinner::SmallSpinner(Platform::Scheduler& scheduler, QWidget* parent) : QWidget(parent), m_scheduler(scheduler)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

SmallSpinner::~SmallSpinner()
{
    m_next.cancel();
}

void SmallSpinner::showEvent(QShowEvent*)
{
    m_next.cancel();
    tick();
}

void SmallSpinner::hideEvent(QHideEvent*)
{
    m_next.cancel();
}

void SmallSpinner::tick()
{
    m_angle = std::fmod(m_angle + 12, 360);
    update();
    m_next = m_scheduler.after(1.0 / 30, [this] { tick(); });
}

void SmallSpinner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double side = std::min(width(), height()) - 4;
    const QRectF ring(QPointF(width() / 2.0 - side / 2, height() / 2.0 - side / 2), QSizeF(side, side));
    painter.setPen(QPen(TranslationSettingsColors::tertiary(*this), 2));
    painter.drawEllipse(ring);
    painter.setPen(QPen(TranslationSettingsColors::secondary(*this), 2, Qt::SolidLine, Qt::RoundCap));
    painter.drawArc(ring, int(-m_angle * 16), 90 * 16);
}

}  // namespace NebrikShared
