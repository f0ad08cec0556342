#include "NebrikShared/Shared/Hotkeys/UI/HotkeyPillRecorder.h"

#include "NebrikShared/Shared/Hotkeys/KeySymbols.h"
#include "NebrikShared/Shared/Hotkeys/ShortcutText.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/Settings/UI/SettingsHoverButton.h"
#include "NebrikShared/Shared/UI/SymbolImage.h"
#include "Platform/Input/KeyCodes.h"
#include "Platform/Input/KeyboardMonitors.h"

#include <QEvent>
#include <QFontDatabase>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>
#include <algorithm>

namespace NebrikShared {

namespace {

// Measures of the pill, in points.
constexpr qreal pillFontSize = 13;
constexpr qreal pillMinimumTextWidth = 96;
constexpr qreal pillLeadingPadding = 14;
constexpr qreal pillTrailingPadding = 26;
constexpr qreal pillVerticalPadding = 6;
constexpr qreal pillCornerRadius = 15;
constexpr int trailingSize = 18;
constexpr int trailingInset = 5;
constexpr qreal trailingSymbolSize = 11;
constexpr qreal trailingCornerRadius = 9;
const QColor errorColor(255, 149, 0);  // orange

QColor accentColor(const QWidget& widget)
{
    return widget.palette().color(QPalette::Highlight);
}

QColor primaryColor(const QWidget& widget)
{
    return widget.palette().color(QPalette::WindowText);
}

QColor secondaryColor(const QWidget& widget)
{
    QColor color = primaryColor(widget);
    color.setAlphaF(0.5f);
    return color;
}

QColor withOpacity(QColor color, qreal opacity)
{
    color.setAlphaF(float(color.alphaF() * opacity));
    return color;
}

QFont pillFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(int(pillFontSize));
    font.setWeight(QFont::Medium);
    return font;
}

// The held modifiers as the shortcut will read ("Ctrl+Alt+"); nothing when none
// of them is held.
std::optional<QString> modifierString(quint64 flags)
{
    const Platform::KeyNames::Held held{(flags & Platform::ModifierFlag::control) != 0,
                                        (flags & Platform::ModifierFlag::option) != 0,
                                        (flags & Platform::ModifierFlag::shift) != 0,
                                        (flags & Platform::ModifierFlag::command) != 0};
    if (!held.ctrl && !held.alt && !held.shift && !held.super)
        return std::nullopt;
    return Platform::KeyNames::text(held, {}, ShortcutText::words());
}

}  // namespace

// Captures the keys while recording: a local monitor of key presses and
// modifier changes that swallows every one of them, so that the shortcut being
// recorded does not also reach the page.
class HotkeyPillRecorder::CaptureMonitor {
public:
    explicit CaptureMonitor(HotkeyPillRecorder* recorder) : m_recorder(recorder) {}
    ~CaptureMonitor() { removeMonitor(); }

    void sync(bool isRecording)
    {
        if (isRecording) {
            if (!m_monitor) {
                QPointer<HotkeyPillRecorder> recorder(m_recorder);
                m_monitor =
                    Platform::KeyboardMonitors::addLocalMonitor(Platform::KeyboardEventMask::keyDown |
                                                                    Platform::KeyboardEventMask::flagsChanged,
                                                                [recorder](const Platform::KeyboardEvent& event) {
                                                                    return recorder ? handle(*recorder, event) : true;
                                                                });
            }
        } else {
            removeMonitor();
            m_recorder->setPreview(std::nullopt);
        }
    }

    void removeMonitor()
    {
        if (m_monitor)
            Platform::KeyboardMonitors::removeMonitor(*m_monitor);
        m_monitor.reset();
    }

private:
    // Answers whether to pass the event on.
    static bool handle(HotkeyPillRecorder& recorder, const Platform::KeyboardEvent& event)
    {
        if (!recorder.isRecording())
            return true;
        if (event.type == Platform::KeyboardEvent::Type::flagsChanged) {
            recorder.setPreview(modifierString(event.modifierFlags));
            return false;
        }
        if (event.keyCode == Platform::KeyCodes::escape) {
            recorder.setRecording(false);
            recorder.setPreview(std::nullopt);
            recorder.setErrorMessage(std::nullopt);
            return false;
        }
        const std::optional<GlobalHotkeyBinding> binding = GlobalHotkeyBinding::fromEvent(event);
        if (!binding) {
            recorder.setErrorMessage(L(QStringLiteral("hotkey.needModifier")));
            return false;
        }
        recorder.commitBinding(*binding);
        recorder.setRecording(false);
        recorder.setPreview(std::nullopt);
        recorder.setErrorMessage(std::nullopt);
        return false;
    }

    HotkeyPillRecorder* m_recorder;
    std::optional<Platform::KeyboardMonitorToken> m_monitor;
};

// The capsule with the shortcut's text.
class HotkeyPillRecorder::Pill final : public SettingsHoverButton {
public:
    Pill(HotkeyPillRecorder* recorder, Platform::Scheduler& scheduler)
        : SettingsHoverButton(scheduler, SettingsHoverButtonStyle::settingsHover(pillCornerRadius), recorder)
        , m_recorder(recorder)
    {
        setFont(pillFont());
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::NoFocus);
    }

    QSize sizeHint() const override
    {
        const QFontMetricsF metrics(font());
        const qreal textWidth = std::max(metrics.horizontalAdvance(m_recorder->pillText()), pillMinimumTextWidth);
        return QSizeF(pillLeadingPadding + textWidth + pillTrailingPadding, metrics.height() + 2 * pillVerticalPadding)
            .toSize();
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintLabel(QPainter& painter, const QRectF& rect) override
    {
        const bool recording = m_recorder->isRecording();
        const QRectF capsule = rect.adjusted(0.5, 0.5, -0.5, -0.5);
        const qreal radius = capsule.height() / 2;
        const QColor accent = accentColor(*this);
        const QColor secondary = secondaryColor(*this);
        painter.setPen(QPen(recording ? accent : withOpacity(secondary, 0.25), 1));
        painter.setBrush(recording ? withOpacity(accent, 0.14) : withOpacity(secondary, 0.10));
        painter.drawRoundedRect(capsule, radius, radius);

        QColor textColor = secondary;
        switch (m_recorder->pillTextRole()) {
        case TextRole::accent: textColor = accent; break;
        case TextRole::primary: textColor = primaryColor(*this); break;
        case TextRole::secondary: break;
        }
        painter.setPen(textColor);
        painter.setFont(font());
        const QRectF textRect(rect.left() + pillLeadingPadding, rect.top(),
                              rect.width() - pillLeadingPadding - pillTrailingPadding, rect.height());
        painter.drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine, m_recorder->pillText());
    }

private:
    HotkeyPillRecorder* m_recorder;
};

namespace {

// The trailing clear or reset button.
class TrailingButton final : public SettingsHoverButton {
public:
    TrailingButton(Platform::Scheduler& scheduler, QWidget* parent)
        : SettingsHoverButton(scheduler, SettingsHoverButtonStyle::settingsHover(trailingCornerRadius), parent)
    {
        setFixedSize(trailingSize, trailingSize);
        setCursor(Qt::ArrowCursor);
        setFocusPolicy(Qt::NoFocus);
    }
    void setSymbol(const QString& name)
    {
        m_symbol = name;
        update();
    }

protected:
    void paintLabel(QPainter& painter, const QRectF& rect) override
    {
        const QRectF box(rect.center().x() - trailingSymbolSize / 2, rect.center().y() - trailingSymbolSize / 2,
                         trailingSymbolSize, trailingSymbolSize);
        SymbolImage::paint(painter, m_symbol, box, secondaryColor(*this));
    }

private:
    QString m_symbol;
};

}  // namespace

HotkeyPillRecorder::HotkeyPillRecorder(std::optional<GlobalHotkeyBinding> binding, QString id,
                                       HotkeyRecorderGroup* activeRecorder, Platform::Scheduler& scheduler,
                                       std::optional<GlobalHotkeyBinding> defaultBinding, QWidget* parent)
    : QWidget(parent)
    , m_binding(binding)
    , m_id(std::move(id))
    , m_group(activeRecorder)
    , m_defaultBinding(defaultBinding)
    , m_capture(std::make_unique<CaptureMonitor>(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    m_pill = new Pill(this, scheduler);
    layout->addWidget(m_pill, 0, Qt::AlignRight);
    m_error = new QLabel(this);
    QFont caption = font();
    caption.setPixelSize(10);
    m_error->setFont(caption);
    QPalette errorPalette = m_error->palette();
    errorPalette.setColor(QPalette::WindowText, errorColor);
    m_error->setPalette(errorPalette);
    m_error->setAlignment(Qt::AlignRight);
    m_error->hide();
    layout->addWidget(m_error, 0, Qt::AlignRight);

    m_trailing = new TrailingButton(scheduler, m_pill);
    connect(m_pill, &QAbstractButton::clicked, this, &HotkeyPillRecorder::clickPill);
    connect(m_trailing, &QAbstractButton::clicked, this, &HotkeyPillRecorder::clickTrailingControl);
    connect(m_group, &HotkeyRecorderGroup::activeRecorderChanged, this, &HotkeyPillRecorder::activeRecorderChanged);
    m_capture->sync(isRecording());
    refresh();
}

HotkeyPillRecorder::~HotkeyPillRecorder() = default;

bool HotkeyPillRecorder::isRecording() const
{
    return m_group && m_group->activeRecorder() == m_id;
}

void HotkeyPillRecorder::setBinding(const std::optional<GlobalHotkeyBinding>& binding)
{
    if (binding == m_binding)
        return;
    m_binding = binding;
    refresh();
}

void HotkeyPillRecorder::commitBinding(const GlobalHotkeyBinding& binding)
{
    const bool changed = m_binding != binding;
    m_binding = binding;
    refresh();
    if (changed)
        Q_EMIT bindingChanged(m_binding);
}

QString HotkeyPillRecorder::pillText() const
{
    if (isRecording())
        return m_preview ? KeySymbols::spaced(*m_preview) : L(QStringLiteral("hotkey.recording.short"));
    return m_binding ? KeySymbols::spaced(m_binding->displayName()) : L(QStringLiteral("hotkey.notSet"));
}

HotkeyPillRecorder::TextRole HotkeyPillRecorder::pillTextRole() const
{
    if (isRecording())
        return TextRole::accent;
    return m_binding ? TextRole::primary : TextRole::secondary;
}

HotkeyPillRecorder::TrailingControl HotkeyPillRecorder::trailingControl() const
{
    if (isRecording())
        return TrailingControl::none;
    if (m_defaultBinding)
        return m_binding == m_defaultBinding ? TrailingControl::clear : TrailingControl::reset;
    return m_binding ? TrailingControl::clear : TrailingControl::none;
}

void HotkeyPillRecorder::clickPill()
{
    setRecording(!isRecording());
    setPreview(std::nullopt);
    setErrorMessage(std::nullopt);
}

void HotkeyPillRecorder::clickTrailingControl()
{
    const TrailingControl control = trailingControl();
    if (control == TrailingControl::none)
        return;
    const std::optional<GlobalHotkeyBinding> next = control == TrailingControl::clear ? std::nullopt : m_defaultBinding;
    const bool changed = next != m_binding;
    m_binding = next;
    if (m_group)
        m_group->setActiveRecorder(std::nullopt);
    setErrorMessage(std::nullopt);
    refresh();
    if (changed)
        Q_EMIT bindingChanged(m_binding);
}

void HotkeyPillRecorder::setRecording(bool recording)
{
    if (!m_group)
        return;
    if (recording)
        m_group->setActiveRecorder(m_id);
    else if (isRecording())
        m_group->setActiveRecorder(std::nullopt);
}

void HotkeyPillRecorder::setPreview(std::optional<QString> preview)
{
    if (preview == m_preview)
        return;
    m_preview = std::move(preview);
    refresh();
}

void HotkeyPillRecorder::setErrorMessage(std::optional<QString> message)
{
    if (message == m_errorMessage)
        return;
    m_errorMessage = std::move(message);
    refresh();
}

void HotkeyPillRecorder::activeRecorderChanged()
{
    m_capture->sync(isRecording());
    refresh();
}

void HotkeyPillRecorder::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange)
        refresh();
    QWidget::changeEvent(event);
}

void HotkeyPillRecorder::refresh()
{
    if (!m_pill)
        return;
    m_pill->setToolTip(L(QStringLiteral("hotkey.clickToEdit")));
    m_pill->updateGeometry();
    m_pill->update();
    const TrailingControl control = trailingControl();
    auto* trailing = static_cast<TrailingButton*>(m_trailing);
    trailing->setVisible(control != TrailingControl::none);
    if (control == TrailingControl::clear) {
        trailing->setSymbol(QStringLiteral("xmark.circle.fill"));
        trailing->setToolTip(L(QStringLiteral("hotkey.clear")));
    } else if (control == TrailingControl::reset) {
        trailing->setSymbol(QStringLiteral("arrow.uturn.backward"));
        trailing->setToolTip(L(QStringLiteral("hotkey.reset")));
    }
    const QSize pillSize = m_pill->sizeHint();
    trailing->move(pillSize.width() - trailingInset - trailingSize, (pillSize.height() - trailingSize) / 2);
    m_error->setText(m_errorMessage.value_or(QString()));
    m_error->setVisible(m_errorMessage.has_value());
}

}  // namespace NebrikShared
