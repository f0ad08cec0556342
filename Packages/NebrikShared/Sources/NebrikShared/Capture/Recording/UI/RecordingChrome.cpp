#include "NebrikShared/Capture/Recording/UI/RecordingChrome.h"

#include "Platform/Geometry/ScreenGeometry.h"

#include "NebrikShared/Capture/Recording/UI/RecordingChromeWindows.h"
#include "NebrikShared/Capture/Recording/UI/RecordingHUDPanel.h"

namespace NebrikShared {

namespace {
template <typename W>
void dispose(QPointer<W>& window)
{
    if (window) {
        window->hide();
        window->deleteLater();
    }
    window = nullptr;
}
}  // namespace

RecordingChrome::RecordingChrome(Platform::Scheduler& scheduler, Platform::ScreenList& screens,
                                 Platform::WindowStack& stack)
    : m_scheduler(scheduler), m_screens(screens), m_stack(stack)
{}

RecordingChrome::~RecordingChrome()
{
    delete m_brackets.data();
    delete m_countdown.data();
    delete m_bar.data();
    delete m_progress.data();
}

RecordingHUDPanel* RecordingChrome::bar() const
{
    return m_bar;
}

void RecordingChrome::showBrackets(const QRectF& region)
{
    dispose(m_brackets);
    m_brackets = new RecordingBracketsWindow(region, m_scheduler, m_stack);
}

void RecordingChrome::moveBrackets(const QRectF& region)
{
    if (m_brackets)
        m_brackets->moveAround(region);
}

void RecordingChrome::setBracketsPaused(bool paused)
{
    if (m_brackets)
        m_brackets->setPaused(paused);
}

void RecordingChrome::hideBrackets()
{
    dispose(m_brackets);
}

void RecordingChrome::runCountdown(int seconds, const QRectF& over, std::function<void()> done)
{
    dispose(m_countdown);
    m_countdown = new RecordingCountdownWindow(seconds, m_scheduler, m_stack);
    QPointer<RecordingCountdownWindow> shown = m_countdown;
    m_countdown->run(over, [this, shown, done = std::move(done)] {
        if (shown == m_countdown)
            dispose(m_countdown);
        done();
    });
}

void RecordingChrome::cancelCountdown()
{
    if (m_countdown)
        m_countdown->cancel();
    dispose(m_countdown);
}

void RecordingChrome::showBar(const QRectF& region, RecordingHUDModel& model, RecordingBarPorts actions)
{
    dispose(m_bar);
    m_bar = new RecordingHUDPanel(region, model, std::move(actions), m_screens, m_stack);
}

void RecordingChrome::repositionBar(const QRectF& region)
{
    if (m_bar)
        m_bar->reposition(region);
}

std::optional<QRectF> RecordingChrome::barFrame() const
{
    if (!m_bar || !m_bar->isVisible())
        return std::nullopt;
    return Platform::ScreenGeometry::fromQt(QRectF(m_bar->geometry()));
}

void RecordingChrome::closeBar()
{
    dispose(m_bar);
}

void RecordingChrome::showProgress(const QString& text)
{
    dispose(m_progress);
    m_progress = new RecordingProgressWindow(text, m_screens, m_stack);
    m_progress->present();
}

void RecordingChrome::updateProgress(double fraction)
{
    if (m_progress)
        m_progress->update(fraction);
}

void RecordingChrome::closeProgress()
{
    dispose(m_progress);
}

}  // namespace NebrikShared
