#include "NebrikShared/Capture/PinnedContent/Chrome/PinnedImageZoomHUDWindow.h"

#include "NebrikShared/Shared/Localization/Localization.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPointer>
#include <cmath>

namespace NebrikShared {

namespace {
// The label's look: semibold 10 pt with 8 pt on the sides and 4 pt above and
// below.
constexpr double horizontalPadding = 8;
constexpr double verticalPadding = 4;
}  // namespace

PinnedImageZoomHUDWindow::PinnedImageZoomHUDWindow(Platform::Scheduler& scheduler, QObject* parent)
    : QObject(parent), measure(&standardLabelSize), m_scheduler(scheduler)
{}

PinnedImageZoomHUDWindow::~PinnedImageZoomHUDWindow()
{
    m_hideTask.cancel();
}

QString PinnedImageZoomHUDWindow::text() const
{
    return L(QStringLiteral("sticker.zoomPercent"), m_renderedPercent.value_or(100));
}

QSizeF PinnedImageZoomHUDWindow::standardLabelSize(const QString& text)
{
    QFont font = QGuiApplication::font();
    font.setPointSizeF(10);
    font.setWeight(QFont::DemiBold);
    const QFontMetricsF metrics(font);
    return {std::ceil(metrics.horizontalAdvance(text)) + 2 * horizontalPadding,
            std::ceil(metrics.height()) + 2 * verticalPadding};
}

void PinnedImageZoomHUDWindow::show(int percent, QPointF above)
{
    if (m_renderedPercent != percent) {
        m_renderedPercent = percent;
        m_renderedSize = measure ? measure(text()) : QSizeF();
    }
    const QRectF frame(std::round(above.x() - m_renderedSize.width() * 0.5), std::round(above.y() + gap),
                       m_renderedSize.width(), m_renderedSize.height());
    m_frame = frame;
    m_isVisible = true;
    m_hideTask.cancel();
    const QPointer<PinnedImageZoomHUDWindow> self(this);
    m_hideTask = m_scheduler.after(hideDelay, [self] {
        if (self)
            self->hide();
    });
    Q_EMIT changed();
}

void PinnedImageZoomHUDWindow::hide()
{
    m_hideTask.cancel();
    m_hideTask = {};
    if (!m_isVisible)
        return;
    m_isVisible = false;
    Q_EMIT changed();
}

}  // namespace NebrikShared
