#include "NebrikShared/Capture/Recording/UI/RecordingHUDBar.h"

#include "NebrikShared/Capture/Annotation/UI/BarButton.h"
#include "NebrikShared/Capture/Annotation/UI/BarSplitButton.h"
#include "NebrikShared/Capture/Annotation/UI/BarTooltip.h"
#include "NebrikShared/Capture/Recording/RecordingHUDModel.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "Platform/Geometry/ScreenGeometry.h"
#include "Platform/X11/X11Compositor.h"

#include <QColor>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QVariantAnimation>

namespace NebrikShared {

namespace Scale = AudioLevelMeterScale;

AudioLevelMeter::AudioLevelMeter(QWidget* parent) : QWidget(parent), m_animation(new QVariantAnimation(this))
{
    m_animation->setDuration(Scale::kChangeMilliseconds);
    m_animation->setEasingCurve(QEasingCurve::Linear);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_shown = value.toDouble();
        update();
    });
    setToolTip(L("record.bar.audioLevel"));
    setFixedSize(sizeHint());
}

QSize AudioLevelMeter::sizeHint() const
{
    const int count = int(Scale::kHeights.size());
    return {int(count * Scale::kCapsuleWidth + (count - 1) * Scale::kSpacing), int(Scale::kHeights.back())};
}

void AudioLevelMeter::setLevel(double level)
{
    m_animation->stop();
    m_animation->setStartValue(m_shown);
    m_animation->setEndValue(level);
    m_animation->start();
}

void AudioLevelMeter::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const int lit = Scale::litCount(m_shown);
    QColor unlit = palette().color(QPalette::WindowText);
    unlit.setAlphaF(0.18);
    for (int i = 0; i < int(Scale::kHeights.size()); ++i) {
        const double h = Scale::kHeights[i];
        const QRectF capsule(i * (Scale::kCapsuleWidth + Scale::kSpacing), (height() - h) / 2, Scale::kCapsuleWidth, h);
        painter.setBrush(i < lit ? QColor(52, 199, 89) : unlit);
        painter.drawRoundedRect(capsule, Scale::kCapsuleWidth / 2, Scale::kCapsuleWidth / 2);
    }
}

RecordingDot::RecordingDot(std::function<bool()> isPaused, QWidget* parent)
    : QWidget(parent), m_isPaused(std::move(isPaused))
{
    setFixedSize(8, 8);
}

void RecordingDot::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_isPaused() ? QColor(255, 149, 0) : QColor(255, 59, 48));
    painter.drawEllipse(QRectF(rect()));
}

QLabel* makeSoundLostSign(QWidget* parent)
{
    auto* sign = new QLabel(QStringLiteral("\u26A0"), parent);
    sign->setAccessibleName(L("audio.hud.soundLost"));
    sign->setObjectName(QStringLiteral("soundLost"));
    QPalette warning = sign->palette();
    warning.setColor(QPalette::WindowText, QColor(255, 159, 10));
    sign->setPalette(warning);
    sign->setToolTip(L("record.toast.soundLost"));
    sign->hide();
    return sign;
}

QLabel* makeRecordingTimeLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    QFont font = QGuiApplication::font();
    font.setPixelSize(13);
    font.setWeight(QFont::DemiBold);
    font.setFamilies({QStringLiteral("DejaVu Sans Mono"), font.family()});
    label->setFont(font);
    label->setObjectName(QStringLiteral("time"));
    return label;
}

void paintRecordingPanel(QWidget& panel)
{
    QPainter painter(&panel);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(36, 36, 38, Platform::X11Compositor::isRunning() ? 230 : 255));
    painter.drawRoundedRect(QRectF(panel.rect()), 10, 10);
}

void maskRecordingPanel(QWidget& panel)
{
    if (Platform::X11Compositor::isRunning())
        return;
    QPainterPath rounded;
    rounded.addRoundedRect(QRectF(panel.rect()), 10, 10);
    panel.setMask(QRegion(rounded.toFillPolygon().toPolygon()));
}

RecordingHUDBar::RecordingHUDBar(RecordingHUDModel& model, RecordingBarPorts actions, AnnotationTooltip& tooltip,
                                 QWidget* parent)
    : QWidget(parent), m_model(model), m_actions(std::move(actions))
{
    setObjectName(QStringLiteral("recording bar"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    auto* dot = new RecordingDot([&model] { return model.isPaused(); }, this);
    row->addWidget(dot);

    m_time = makeRecordingTimeLabel(this);
    row->addWidget(m_time);

    auto* badge = new QLabel(model.formatBadge(), this);
    QFont badgeFont = QGuiApplication::font();
    badgeFont.setPixelSize(10);
    badgeFont.setBold(true);
    badge->setFont(badgeFont);
    badge->setObjectName(QStringLiteral("format"));
    badge->setContentsMargins(5, 2, 5, 2);
    badge->setStyleSheet(QStringLiteral("QLabel { background: rgba(128, 128, 128, 0.2); border-radius: 4px; }"));
    row->addWidget(badge);

    if (model.showsAudioMeter()) {
        m_meter = new AudioLevelMeter(this);
        row->addWidget(m_meter);
        m_soundLost = makeSoundLostSign(this);
        row->addWidget(m_soundLost);
    }
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::VLine);
    line->setFixedSize(1, 16);
    row->addWidget(line);

    const auto button = [&](const QString& name, std::function<void()> action) {
        auto* made = new BarButton(tooltip, this);
        made->setSide(34);
        made->setObjectName(name);
        made->action = std::move(action);
        row->addWidget(made);
        return made;
    };
    m_annotate = button(QStringLiteral("annotate"), [this] {
        if (m_actions.toggleAnnotate)
            m_actions.toggleAnnotate();
    });
    m_annotate->setSymbol(QStringLiteral("pencil.tip"));
    // Unavailable drawing says why (presenting, no compositor).
    m_annotate->setExplainsWhenDisabled(true);
    m_effects = button(QStringLiteral("effects"), [this] {
        if (m_actions.toggleEffects)
            m_actions.toggleEffects(BarTooltip::screenRect(*m_effects));
    });
    m_effects->setSymbol(QStringLiteral("sparkles"));
    m_effects->setCaption(model.effectsCaption());
    m_effects->setExplainsWhenDisabled(true);
    m_effects->setEnabled(model.effectsAvailable());

    m_camera = new BarSplitButton(tooltip, 34, 20, this);
    m_camera->setObjectName(QStringLiteral("camera"));
    m_camera->setMenuCaption(L("record.camera.menu"));
    m_camera->action = [this] {
        if (m_actions.toggleCamera)
            m_actions.toggleCamera();
    };
    m_camera->menuAction = [this](QRectF chevron) {
        if (m_actions.cameraMenu)
            m_actions.cameraMenu(chevron);
    };
    row->addWidget(m_camera);

    m_pause = button(QStringLiteral("pause"), [this] {
        if (m_actions.togglePause)
            m_actions.togglePause();
    });
    m_cancel = button(QStringLiteral("cancel"), [this] {
        if (m_actions.cancel)
            m_actions.cancel();
    });
    m_cancel->setSymbol(QStringLiteral("xmark"));
    m_cancel->setCaption(L("record.bar.cancel"));
    m_stop = button(QStringLiteral("stop"), [this] {
        if (m_actions.stop)
            m_actions.stop();
    });
    m_stop->setSymbol(QStringLiteral("stop.fill"));
    m_stop->setTint(QColor(255, 59, 48));
    m_stop->setCaption(model.stopCaption());

    for (auto signal : {&RecordingHUDModel::elapsedChanged, &RecordingHUDModel::pausedChanged,
                        &RecordingHUDModel::annotatingChanged, &RecordingHUDModel::annotateAvailableChanged,
                        &RecordingHUDModel::effectsOnChanged, &RecordingHUDModel::cameraOnChanged})
        connect(&model, signal, this, [this, dot] {
            refresh();
            dot->update();
        });
    if (m_meter) {
        connect(&model, &RecordingHUDModel::audioLevelChanged, this,
                [this] { m_meter->setLevel(m_model.audioLevel()); });
        connect(&model, &RecordingHUDModel::soundLostChanged, this, [this] {
            m_meter->setVisible(!m_model.isSoundLost());
            m_soundLost->setVisible(m_model.isSoundLost());
        });
    }
    refresh();
}

void RecordingHUDBar::refresh()
{
    m_time->setText(m_model.elapsedText());
    m_annotate->setCaption(m_model.annotateCaption());
    m_annotate->setActive(m_model.isAnnotating());
    m_annotate->setEnabled(m_model.isAnnotateAvailable());
    m_effects->setActive(m_model.isEffectsOn());
    m_camera->setSymbol(m_model.cameraSymbol());
    m_camera->setCaption(m_model.cameraCaption());
    m_camera->setActive(m_model.isCameraOn());
    m_camera->setButtonEnabled(m_model.cameraAvailable());
    m_pause->setSymbol(m_model.pauseSymbol());
    m_pause->setCaption(m_model.pauseCaption());
}

}  // namespace NebrikShared
