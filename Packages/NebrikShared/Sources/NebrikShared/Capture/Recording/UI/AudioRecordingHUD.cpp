#include "NebrikShared/Capture/Recording/UI/AudioRecordingHUD.h"

#include "NebrikShared/Capture/Annotation/UI/AnnotationTooltip.h"
#include "NebrikShared/Capture/Annotation/UI/BarButton.h"
#include "NebrikShared/Capture/Recording/UI/RecordingHUDBar.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "Platform/Geometry/ScreenGeometry.h"
#include "Platform/Geometry/ScreenList.h"
#include "Platform/Windows/UI/FloatingWidget.h"
#include "Platform/X11/X11Compositor.h"

#include <QColor>
#include <QCursor>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>

namespace NebrikShared {

std::optional<QPoint> AudioRecordingHUD::s_lastOrigin;

class AudioHUDPanel final : public QWidget {
public:
    AudioHUDPanel(AudioHUDModel& model, Platform::ScreenList& screens, Platform::WindowStack& stack)
        : m_model(model), m_tooltip(std::make_unique<AnnotationTooltip>(screens, stack))
    {
        setAttribute(Qt::WA_TranslucentBackground);
        setWindowTitle(QStringLiteral("audio recording bar"));
        Platform::makeFloating(*this, Platform::FloatingWindow::Kind::capture, Platform::WindowLevel::recordingChrome,
                               stack);
        QPalette dark = palette();
        dark.setColor(QPalette::WindowText, Qt::white);
        dark.setColor(QPalette::Text, Qt::white);
        setPalette(dark);
        setFixedSize(AudioRecordingHUD::kWidth, AudioRecordingHUD::kHeight);

        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(10, 0, 10, 0);
        row->setSpacing(10);
        m_dot = new RecordingDot([&model] { return model.isPaused(); }, this);
        row->addWidget(m_dot);
        m_time = makeRecordingTimeLabel(this);
        row->addWidget(m_time);
        m_meter = new AudioLevelMeter(this);
        row->addWidget(m_meter);
        m_lost = makeSoundLostSign(this);
        row->addWidget(m_lost);
        auto* line = new QFrame(this);
        line->setFrameShape(QFrame::VLine);
        line->setFixedSize(1, 16);
        row->addWidget(line);
        const auto button = [&](const QString& name, const QString& symbol, std::function<void()> action) {
            auto* made = new BarButton(*m_tooltip, this);
            made->setSide(28);
            made->setGlyphScale(1);
            made->setObjectName(name);
            made->setSymbol(symbol);
            made->action = std::move(action);
            row->addWidget(made);
            return made;
        };
        m_pause = button(QStringLiteral("pause"), QStringLiteral("pause.fill"), [this] { m_model.onPause(); });
        auto* discard = button(QStringLiteral("discard"), QStringLiteral("xmark"), [this] { m_model.onDiscard(); });
        discard->setCaption(L("audio.hud.discard"));
        auto* stop = button(QStringLiteral("stop"), QStringLiteral("stop.fill"), [this] { m_model.onStop(); });
        stop->setCaption(L("audio.hud.stop"));
        stop->setTint(QColor(255, 59, 48));
        connect(&model, &AudioHUDModel::changed, this, &AudioHUDPanel::refresh);
        refresh();
    }

    AudioLevelMeter* meter() const { return m_meter; }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        maskRecordingPanel(*this);
    }
    void paintEvent(QPaintEvent*) override { paintRecordingPanel(*this); }
    // The background moves the bar; the buttons take their own clicks.
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton)
            m_grab = event->globalPosition().toPoint() - pos();
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (m_grab)
            move(event->globalPosition().toPoint() - *m_grab);
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton)
            m_grab.reset();
    }

private:
    void refresh()
    {
        m_time->setText(AudioHUDModel::timeText(m_model.elapsed()));
        const bool paused = m_model.isPaused();
        m_pause->setSymbol(paused ? QStringLiteral("play.fill") : QStringLiteral("pause.fill"));
        m_pause->setCaption(paused ? L("audio.hud.resume") : L("audio.hud.pause"));
        if (m_meter->shownLevel() != m_model.audioLevel())
            m_meter->setLevel(m_model.audioLevel());
        m_meter->setVisible(!m_model.isSoundLost());
        m_lost->setVisible(m_model.isSoundLost());
        m_dot->update();
    }

    AudioHUDModel& m_model;
    std::unique_ptr<AnnotationTooltip> m_tooltip;
    RecordingDot* m_dot = nullptr;
    QLabel* m_time = nullptr;
    AudioLevelMeter* m_meter = nullptr;
    QLabel* m_lost = nullptr;
    BarButton* m_pause = nullptr;
    std::optional<QPoint> m_grab;
};

AudioRecordingHUD::AudioRecordingHUD(Platform::ScreenList& screens, Platform::WindowStack& stack)
    : m_screens(screens), m_stack(stack)
{}

AudioRecordingHUD::~AudioRecordingHUD() = default;

void AudioRecordingHUD::show(std::function<void()> onPause, std::function<void()> onStop,
                             std::function<void()> onDiscard)
{
    m_model.reset();
    m_model.onPause = onPause ? std::move(onPause) : [] {};
    m_model.onStop = onStop ? std::move(onStop) : [] {};
    m_model.onDiscard = onDiscard ? std::move(onDiscard) : [] {};
    if (m_panel)
        return;
    m_panel = std::make_unique<AudioHUDPanel>(m_model, m_screens, m_stack);
    QPoint origin;
    if (s_lastOrigin) {
        origin = *s_lastOrigin;
    } else {
        QList<QPair<QRect, QRect>> screens;
        for (const Platform::ScreenInfo& screen : m_screens.screens())
            screens.append({Platform::ScreenGeometry::toQt(screen.frame).toAlignedRect(),
                            Platform::ScreenGeometry::toQt(screen.visibleFrame).toAlignedRect()});
        origin = AudioHUDModel::defaultTopLeft(QSize(kWidth, kHeight), QCursor::pos(), screens);
    }
    m_panel->move(origin);
    m_panel->show();
}

void AudioRecordingHUD::close()
{
    if (!m_panel)
        return;
    s_lastOrigin = m_panel->pos();
    m_panel->hide();
    m_panel.reset();
}

bool AudioRecordingHUD::isVisible() const
{
    return m_panel && m_panel->isVisible();
}

QWidget* AudioRecordingHUD::window() const
{
    return m_panel.get();
}

}  // namespace NebrikShared
