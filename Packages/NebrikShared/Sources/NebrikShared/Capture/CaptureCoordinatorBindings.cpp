#include "NebrikShared/Capture/CaptureCoordinatorBindings.h"

#include "NebrikShared/Capture/CaptureCard/CaptureCardController.h"
#include "NebrikShared/Capture/Recording/UI/AudioRecordingHUD.h"
#include "NebrikShared/Capture/Recording/UI/RecordingChromeWindows.h"
#include "NebrikShared/Presentation/PresentationController.h"
#include "NebrikShared/Shared/TextRecognition/VisionTextRecognizer.h"

#include <QPointer>

namespace NebrikShared::CaptureBindings {

void AudioHUD::show(std::function<void()> onPause, std::function<void()> onStop, std::function<void()> onDiscard)
{
    m_hud.show(std::move(onPause), std::move(onStop), std::move(onDiscard));
}

void AudioHUD::close()
{
    m_hud.close();
}

void AudioHUD::setSoundLost(bool lost)
{
    m_hud.setSoundLost(lost);
}

void AudioHUD::setPaused(bool paused)
{
    m_hud.setPaused(paused);
}

void AudioHUD::setElapsed(double seconds)
{
    m_hud.update(seconds);
}

void AudioHUD::reportLevel(float level)
{
    m_hud.report(level);
}

namespace {

class CountdownDisc final : public CapturePorts::Countdown {
public:
    CountdownDisc(int seconds, Platform::Scheduler& scheduler, Platform::WindowStack& stack)
        : m_window(new RecordingCountdownWindow(seconds, scheduler, stack))
    {}
    ~CountdownDisc() override
    {
        if (m_window)
            m_window->deleteLater();
    }
    void run(const QRectF& over, std::function<void()> done) override { m_window->run(over, std::move(done)); }
    void cancel() override
    {
        if (m_window)
            m_window->cancel();
    }

private:
    QPointer<RecordingCountdownWindow> m_window;
};

// A card's panel that tells when the card has left the stack for good.
class WatchedPanel final : public CaptureCardPanel {
public:
    WatchedPanel(std::unique_ptr<CaptureCardPanel> panel, std::function<void()> onGone)
        : m_panel(std::move(panel)), m_onGone(std::move(onGone))
    {}
    ~WatchedPanel() override
    {
        if (m_onGone)
            m_onGone();
    }
    QRectF frame() const override { return m_panel->frame(); }
    void setFrame(const QRectF& frame) override { m_panel->setFrame(frame); }
    double alpha() const override { return m_panel->alpha(); }
    void setAlpha(double alpha) override { m_panel->setAlpha(alpha); }
    void orderFront() override { m_panel->orderFront(); }
    void orderOut() override { m_panel->orderOut(); }
    void animate(std::optional<QRectF> frame, std::optional<double> alpha, double seconds, Timing timing,
                 std::function<void()> done) override
    {
        m_panel->animate(frame, alpha, seconds, timing, std::move(done));
    }
    void render(const CaptureCardItem& item, CaptureCardCorner corner, const PanelTheme& theme,
                CaptureCardViewPorts actions) override
    {
        m_panel->render(item, corner, theme, std::move(actions));
    }
    void clearContent() override { m_panel->clearContent(); }
    std::optional<QRectF> screenVisibleFrame() const override { return m_panel->screenVisibleFrame(); }

private:
    std::unique_ptr<CaptureCardPanel> m_panel;
    std::function<void()> m_onGone;
};

class Handle final : public CapturePorts::CardHandle {
public:
    explicit Handle(CaptureCardHandle handle) : m_handle(std::move(handle)) {}
    void update(const CaptureCardItem& item, const AppSettings& settings) override { m_handle.update(item, settings); }
    void dismiss() override { m_handle.dismiss(); }

private:
    CaptureCardHandle m_handle;
};

}  // namespace

std::unique_ptr<CapturePorts::Countdown> makeCountdown(int seconds, Platform::Scheduler& scheduler,
                                                       Platform::WindowStack& stack)
{
    return std::make_unique<CountdownDisc>(seconds, scheduler, stack);
}

void Presentation::toggle()
{
    m_presentation.toggle();
}

void Presentation::setOnSnapshot(std::function<void(const QByteArray& png)> onSnapshot)
{
    m_presentation.setOnSnapshot(std::move(onSnapshot));
}

std::shared_ptr<CapturePorts::CardHandle> CardStack::show(const CaptureCardItem& item, const AppSettings& settings,
                                                          const std::optional<QString>& screen,
                                                          std::function<void()> onGone)
{
    if (!m_makePanel)
        return nullptr;
    m_cards.setPanelMaker([make = m_makePanel, onGone = std::move(onGone)]() -> std::unique_ptr<CaptureCardPanel> {
        return std::make_unique<WatchedPanel>(make(), onGone);
    });
    std::optional<CaptureCardHandle> handle = m_cards.show(item, settings, screen);
    if (!handle)
        return nullptr;
    return std::make_shared<Handle>(*handle);
}

CapturePorts::TextRecognizer textRecognizer()
{
    return [](const QImage& image, std::function<void(std::optional<QString>)> done) -> std::function<void()> {
        // The recognition is bound to its context: deleting it drops the answer.
        // The deletion waits for the event loop, so a cancelled recognition
        // is also marked: one that ends meanwhile does not answer.
        QPointer<QObject> context = new QObject;
        auto cancelled = std::make_shared<bool>(false);
        VisionTextRecognizer().recognizeLines(image, context,
                                              [context, cancelled,
                                               done = std::move(done)](QList<NebrikCore::RecognizedLine> lines) {
                                                  if (context)
                                                      context->deleteLater();
                                                  if (*cancelled)
                                                      return;
                                                  QStringList texts;
                                                  for (const NebrikCore::RecognizedLine& line : lines)
                                                      texts.append(line.text);
                                                  done(texts.join(u'\n'));
                                              });
        return [context, cancelled] {
            *cancelled = true;
            if (context)
                context->deleteLater();
        };
    };
}

}  // namespace NebrikShared::CaptureBindings
