#include "NebrikShared/Capture/Recording/UI/RecordingArmedBar.h"

#include "NebrikShared/Capture/Annotation/UI/BarButton.h"
#include "NebrikShared/Capture/Annotation/UI/BarSplitButton.h"
#include "NebrikShared/Capture/Annotation/UI/ToolbarDragFilter.h"
#include "NebrikShared/Capture/Recording/RecordingArmedModel.h"
#include "NebrikShared/Capture/Recording/UI/CompactToggle.h"
#include "NebrikShared/Capture/Recording/UI/IconValuePicker.h"
#include "NebrikShared/Capture/Recording/UI/StartRecordingButton.h"
#include "NebrikShared/Shared/Hotkeys/ShortcutText.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/System/LogCategory.h"

#include <QButtonGroup>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

namespace NebrikShared {

using Effect = RecordingEffectsController::Effect;

namespace {

QWidget* divider(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::VLine);
    line->setFixedSize(1, 16);
    return line;
}

QString rateLabel(qint64 value)
{
    return QString::number(value);
}

}  // namespace

RecordingArmedBar::RecordingArmedBar(std::shared_ptr<RecordingArmedModel> model, AnnotationTooltip& tooltip,
                                     Callbacks callbacks, QWidget* parent)
    : QWidget(parent), m_model(std::move(model)), m_callbacks(std::move(callbacks))
{
    setObjectName(QStringLiteral("armed bar"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(6, 5, 6, 5);
    column->setSpacing(8);
    auto* first = new QHBoxLayout;
    first->setSpacing(10);
    auto* second = new QHBoxLayout;
    second->setSpacing(6);
    column->addLayout(first);
    column->addLayout(second);

    // Format: one segment per format, titled in capitals.
    auto* formats = new QWidget(this);
    formats->setObjectName(QStringLiteral("format"));
    formats->setFixedWidth(110);
    auto* segments = new QHBoxLayout(formats);
    segments->setContentsMargins(0, 0, 0, 0);
    segments->setSpacing(0);
    auto* group = new QButtonGroup(formats);
    m_mp4 = new QPushButton(QStringLiteral("MP4"), formats);
    m_gif = new QPushButton(QStringLiteral("GIF"), formats);
    styleSegments();
    for (QPushButton* segment : {m_mp4, m_gif}) {
        segment->setCheckable(true);
        segment->setObjectName(QStringLiteral("format.") + segment->text().toLower());
        group->addButton(segment);
        segments->addWidget(segment);
    }
    connect(m_mp4, &QPushButton::clicked, this, [this] { m_model->setFormat(RecordingFormat::mp4); });
    connect(m_gif, &QPushButton::clicked, this, [this] { m_model->setFormat(RecordingFormat::gif); });
    m_firstRow.append(formats);

    const auto glyphButton = [&](const QString& symbol, const QString& caption, std::function<void()> action) {
        auto* button = new BarButton(tooltip, this);
        button->setSide(28);
        button->setSymbol(symbol);
        button->setCaption(caption);
        button->action = std::move(action);
        return button;
    };
    m_pin = glyphButton(QStringLiteral("pin"), L(QStringLiteral("record.bar.pinAfter")),
                        [this] { m_model->setPinAfterGIF(!m_model->pinAfterGIF()); });
    m_pin->setObjectName(QStringLiteral("pin"));
    m_pin->setIconRotationDegrees(45);
    m_firstRow.append(m_pin);
    // The keys named as this desktop writes them ("Ctrl+R", "Strg+R").
    const auto withKey = [](const QString& text, QKeyCombination key) -> QString {
        return text + QStringLiteral(" (") + ShortcutText::of(key) + QLatin1Char(')');
    };
    if (m_callbacks.onSwitchToScreenshot) {
        auto* screenshot = glyphButton(QStringLiteral("camera"),
                                       withKey(L(QStringLiteral("record.bar.switchScreenshot")), Qt::CTRL | Qt::Key_R),
                                       [this] { m_callbacks.onSwitchToScreenshot(); });
        screenshot->setObjectName(QStringLiteral("switchToScreenshot"));
        m_firstRow.append(screenshot);
    }
    auto* cancel =
        glyphButton(QStringLiteral("xmark"),
                    withKey(L(QStringLiteral("record.bar.cancel")), QKeyCombination(Qt::Key_Escape)), [this] {
                        if (m_callbacks.onCancel)
                            m_callbacks.onCancel();
                    });
    cancel->setObjectName(QStringLiteral("cancel"));
    m_start = new StartRecordingButton(tooltip, 28, this);
    m_start->action = [this] {
        if (m_callbacks.onStart)
            m_callbacks.onStart();
    };
    for (QWidget* control : m_firstRow)
        first->addWidget(control);
    first->addStretch(1);
    first->addWidget(cancel);
    first->addWidget(m_start);
    m_firstRow << cancel << m_start;

    // Second row.
    m_rate = new IconValuePicker(tooltip, QStringLiteral("speedometer"), QString(), this);
    m_rate->setObjectName(QStringLiteral("rate"));
    m_rate->onSelect = [this](qint64 value) {
        if (m_model->format() == RecordingFormat::gif)
            m_model->setGifFPS(value);
        else
            m_model->setFps(value);
    };
    m_scale = new IconValuePicker(tooltip, QStringLiteral("arrow.up.left.and.arrow.down.right"),
                                  L(QStringLiteral("recording.settings.scale")), this);
    m_scale->setObjectName(QStringLiteral("scale"));
    m_scale->setOptions({2, 1}, [](qint64 v) { return v == 2 ? QStringLiteral("2x") : QStringLiteral("1x"); });
    m_scale->onSelect = [this](qint64 value) { m_model->setScale(value); };
    m_countdown =
        new IconValuePicker(tooltip, QStringLiteral("timer"), L(QStringLiteral("recording.settings.countdown")), this);
    m_countdown->setObjectName(QStringLiteral("countdown"));
    m_countdown->setOptions({0, 3, 5}, [](qint64 v) {
        return v == 0 ? L(QStringLiteral("recording.settings.countdown.off")) : QString::number(v) + u's';
    });
    m_countdown->onSelect = [this](qint64 value) { m_model->setCountdown(value); };
    m_cursor = new CompactToggle(tooltip, QStringLiteral("cursorarrow"), QString(),
                                 L(QStringLiteral("recording.settings.cursor")), this);
    m_cursor->setObjectName(QStringLiteral("cursor"));
    m_cursor->onToggle = [this](bool on) { m_model->setShowsCursor(on); };
    m_secondRow << m_rate << m_scale << m_countdown << divider(this) << m_cursor;
    // The model holds the offered effects. Without a compositor their
    // translucent overlay would record black: they say so and stay as stored.
    const bool composited = m_model->effectsAvailable();
    if (!composited && !m_model->effects().empty())
        qCInfo(lcShared).noquote() << "[Nebrik] no compositor: recording effects are unavailable";
    for (const auto& [effect, on] : m_model->effects()) {
        const QString title = RecordingEffectsController::title(effect);
        auto* toggle =
            new CompactToggle(tooltip, RecordingEffectsController::symbol(effect), QString(),
                              composited ? title : L(QStringLiteral("record.effects.unavailable"), title), this);
        toggle->setObjectName(QStringLiteral("effect.") + RecordingEffectsController::prefKey(effect).section(u'.', 2));
        toggle->setEnabled(composited);
        toggle->onToggle = [this, effect = effect](bool value) { m_model->setEffect(effect, value); };
        m_effects.append(toggle);
        m_secondRow.append(toggle);
    }
    m_camera = new BarSplitButton(tooltip, 24, 16, this);
    m_camera->setObjectName(QStringLiteral("camera"));
    m_camera->setCaption(L(QStringLiteral("record.bar.camera")));
    m_camera->setMenuCaption(L(QStringLiteral("record.camera.menu")));
    m_camera->action = [this] { m_model->setCamera(!m_model->camera()); };
    // The host decides where the camera menu shows.
    m_camera->menuAction = [this](QRectF) {
        if (m_callbacks.onCameraMenu)
            m_callbacks.onCameraMenu();
    };
    m_audioDivider = divider(this);
    m_systemAudio = new CompactToggle(tooltip, QStringLiteral("speaker.wave.2"), QStringLiteral("speaker.wave.2.fill"),
                                      L(QStringLiteral("record.bar.systemAudio")), this);
    m_systemAudio->setObjectName(QStringLiteral("systemAudio"));
    m_systemAudio->onToggle = [this](bool on) { m_model->setSystemAudio(on); };
    m_mic = new CompactToggle(tooltip, QStringLiteral("mic"), QStringLiteral("mic.fill"),
                              L(QStringLiteral("record.bar.mic")), this);
    m_mic->setObjectName(QStringLiteral("mic"));
    m_mic->onToggle = [this](bool on) { m_model->setMic(on); };
    m_secondRow << m_camera << m_audioDivider << m_systemAudio << m_mic;
    for (QWidget* control : m_secondRow)
        second->addWidget(control, 0, Qt::AlignVCenter);
    second->addStretch(1);

    if (m_callbacks.onDrag) {
        m_drag = new ToolbarDragFilter(this);
        m_drag->onDrag = m_callbacks.onDrag;
        m_drag->onDragEnded = m_callbacks.onDragEnded;
        m_drag->watch(*this);
    }

    for (auto signal :
         {&RecordingArmedModel::formatChanged, &RecordingArmedModel::pinAfterGIFChanged,
          &RecordingArmedModel::fpsChanged, &RecordingArmedModel::gifFPSChanged, &RecordingArmedModel::scaleChanged,
          &RecordingArmedModel::showsCursorChanged, &RecordingArmedModel::countdownChanged,
          &RecordingArmedModel::systemAudioChanged, &RecordingArmedModel::micChanged,
          &RecordingArmedModel::cameraChanged, &RecordingArmedModel::effectsChanged})
        connect(m_model.get(), signal, this, &RecordingArmedBar::refresh);
    refresh();
}

RecordingArmedBar::~RecordingArmedBar() = default;

void RecordingArmedBar::styleSegments()
{
    // The chosen format is plain at a glance: filled with the accent colour,
    // the other only outlined in it. The colours are the bar's own, which its
    // host sets after it is made (a style sheet's palette() keeps the first).
    const QPalette& colors = palette();
    const QString segmentStyle =
        QStringLiteral("QPushButton { border: 1px solid %1; background: transparent; color: %2; padding: 3px 0; %4 }"
                       "QPushButton:checked { background: %1; color: %3; }")
            .arg(colors.color(QPalette::Highlight).name(), colors.color(QPalette::WindowText).name(),
                 colors.color(QPalette::HighlightedText).name(), QStringLiteral("%1"));
    m_mp4->setStyleSheet(segmentStyle.arg(
        QStringLiteral("border-top-left-radius: 6px; border-bottom-left-radius: 6px; border-right: none;")));
    m_gif->setStyleSheet(
        segmentStyle.arg(QStringLiteral("border-top-right-radius: 6px; border-bottom-right-radius: 6px;")));
}

void RecordingArmedBar::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && m_mp4)
        styleSegments();
}

QPushButton* RecordingArmedBar::formatSegment(int index) const
{
    return index == 0 ? m_mp4 : m_gif;
}

QList<QWidget*> RecordingArmedBar::firstRow() const
{
    return m_firstRow;
}

QList<QWidget*> RecordingArmedBar::secondRow() const
{
    return m_secondRow;
}

void RecordingArmedBar::refresh()
{
    const RecordingArmedModel& model = *m_model;
    const bool gif = model.format() == RecordingFormat::gif;
    m_mp4->setChecked(!gif);
    m_gif->setChecked(gif);
    m_pin->setSymbol(model.pinAfterGIF() ? QStringLiteral("pin.fill") : QStringLiteral("pin"));
    m_pin->setActive(model.pinAfterGIF());
    // The rate picker edits the rate of the format shown.
    const QString rateCaption =
        L(gif ? QStringLiteral("recording.settings.gifFps") : QStringLiteral("recording.settings.fps"));
    m_rate->setOptions(gif ? QList<qint64>{5, 10, 15, 20, 25, 30} : QList<qint64>{24, 30, 60}, rateLabel);
    m_rate->setSelection(gif ? model.gifFPS() : model.fps());
    m_rate->setCaption(rateCaption);
    m_scale->setSelection(model.scale());
    m_countdown->setSelection(model.countdown());
    m_cursor->setOn(model.showsCursor());
    int index = 0;
    for (const auto& [effect, on] : model.effects())
        m_effects[index++]->setOn(on);
    m_camera->setSymbol(model.camera() ? QStringLiteral("person.crop.circle.fill")
                                       : QStringLiteral("person.crop.circle"));
    m_camera->setActive(model.camera());
    // Hiding the audio group keeps its switches as they are.
    m_audioDivider->setVisible(!gif);
    m_systemAudio->setVisible(!gif);
    m_mic->setVisible(!gif);
    m_systemAudio->setOn(model.systemAudio());
    m_mic->setOn(model.mic());
}

}  // namespace NebrikShared
