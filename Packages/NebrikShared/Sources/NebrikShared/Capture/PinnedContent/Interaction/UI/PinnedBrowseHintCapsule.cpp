#include "NebrikShared/Capture/PinnedContent/Interaction/UI/PinnedBrowseHintCapsule.h"

#include "NebrikShared/Shared/Localization/Localization.h"

#include <QPainter>
#include <QPointer>
#include <algorithm>
#include <utility>

namespace NebrikShared {

namespace {

constexpr double frameSeconds = 1.0 / 60.0;

}  // namespace

PinnedBrowseHintCapsule::PinnedBrowseHintCapsule(Platform::Scheduler& scheduler, QWidget* parent)
    : QWidget(parent), m_scheduler(scheduler), m_text(L(QStringLiteral("sticker.hint.doubleClickBrowse")))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont font = this->font();
    font.setPixelSize(11);
    font.setWeight(QFont::DemiBold);
    setFont(font);
    const QSize text = fontMetrics().size(Qt::TextSingleLine, m_text);
    resize(text.width() + 24, text.height() + 12);
}

PinnedBrowseHintCapsule::~PinnedBrowseHintCapsule()
{
    m_step.cancel();
}

void PinnedBrowseHintCapsule::fadeTo(double target, double seconds, std::function<void()> done)
{
    m_step.cancel();
    m_from = m_alpha;
    m_target = target;
    m_start = m_scheduler.uptime();
    m_duration = seconds;
    m_done = std::move(done);
    step();
}

void PinnedBrowseHintCapsule::step()
{
    const double elapsed = m_scheduler.uptime() - m_start;
    const double progress = m_duration > 0 ? std::clamp(elapsed / m_duration, 0.0, 1.0) : 1.0;
    m_alpha = m_from + (m_target - m_from) * progress;
    update();
    if (progress < 1) {
        const QPointer<PinnedBrowseHintCapsule> self(this);
        m_step = m_scheduler.after(frameSeconds, [self] {
            if (self)
                self->step();
        });
        return;
    }
    if (auto done = std::exchange(m_done, nullptr))
        done();
}

void PinnedBrowseHintCapsule::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(m_alpha);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, int(0.65 * 255)));
    painter.drawRoundedRect(rect(), height() / 2.0, height() / 2.0);
    painter.setPen(Qt::white);
    painter.drawText(rect(), Qt::AlignCenter, m_text);
}

}  // namespace NebrikShared
