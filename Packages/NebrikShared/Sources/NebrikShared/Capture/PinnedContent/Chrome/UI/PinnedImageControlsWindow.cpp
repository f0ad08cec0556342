#include "NebrikShared/Capture/PinnedContent/Chrome/UI/PinnedImageControlsWindow.h"

#include "NebrikShared/Capture/PinnedContent/Chrome/PinnedImageChromeButtonAppearance.h"
#include "NebrikShared/Capture/PinnedContent/Chrome/UI/PinnedImageChromeIconButtonView.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedImageSessionController.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedStickerWindow.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/UI/MediaPlayback.h"
#include "NebrikShared/Shared/UI/PlaybackTime.h"
#include "NebrikShared/Shared/UI/SymbolImage.h"
#include "Platform/Concurrency/MainThread.h"
#include "Platform/Geometry/ScreenGeometry.h"
#include "Platform/Windows/FloatingWindow.h"
#include "Platform/Windows/UI/FloatingWidget.h"

#include <QEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QSignalBlocker>
#include <QSlider>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <optional>

namespace NebrikShared {

namespace Appearance = PinnedImageChromeButtonAppearance;
using Configuration = PinnedImageControlsConfiguration;

namespace {

constexpr double frameSeconds = 1.0 / 60.0;

// A dark capsule holding its controls in a row, 5 pt apart, 6 pt from its edges.
class ChromeCapsule final : public QWidget {
public:
    explicit ChromeCapsule(QWidget* parent) : QWidget(parent)
    {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(6, 6, 6, 6);
        row->setSpacing(int(Appearance::itemSpacing));
        row->setSizeConstraint(QLayout::SetFixedSize);
        setMouseTracking(true);
        setCursor(Qt::OpenHandCursor);
    }
    QHBoxLayout* row() const { return static_cast<QHBoxLayout*>(layout()); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath capsule;
        const QRectF r(rect());
        capsule.addRoundedRect(r, r.height() / 2, r.height() / 2);
        painter.fillPath(capsule, QColor(0, 0, 0, qRound(255 * Appearance::toolbarBackgroundOpacity)));
        const double inset = Appearance::capsuleRimWidth / 2;
        const QRectF rim = r.adjusted(inset, inset, -inset, -inset);
        painter.setPen(
            QPen(QColor(255, 255, 255, qRound(255 * Appearance::capsuleRimOpacity)), Appearance::capsuleRimWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(rim, rim.height() / 2, rim.height() / 2);
    }
};

// A symbol drawn in white at 10 pt, 20 pt high.
class ChromeIcon final : public QWidget {
public:
    ChromeIcon(QString symbol, QWidget* parent) : QWidget(parent), m_symbol(std::move(symbol))
    {
        setFixedSize(14, 20);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        SymbolImage::paint(painter, m_symbol, QRectF(2, 5, 10, 10), Qt::white);
    }

private:
    QString m_symbol;
};

QSlider* chromeSlider(QWidget* parent, int minimum, int maximum)
{
    auto* slider = new QSlider(Qt::Horizontal, parent);
    slider->setRange(minimum, maximum);
    slider->setFixedSize(84, 20);
    slider->setCursor(Qt::ArrowCursor);
    slider->setFocusPolicy(Qt::NoFocus);
    slider->setStyleSheet(QStringLiteral(
        "QSlider::groove:horizontal { height: 4px; background: rgba(255,255,255,70); border-radius: 2px; }"
        "QSlider::sub-page:horizontal { background: white; border-radius: 2px; }"
        "QSlider::handle:horizontal { background: white; width: 12px; margin: -4px 0; border-radius: 6px; }"));
    return slider;
}

QLabel* chromeLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    QFont font = label->font();
    font.setPixelSize(10);
    font.setWeight(QFont::DemiBold);
    font.setStyleHint(QFont::Monospace);
    label->setFont(font);
    label->setFixedSize(32, 20);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(palette);
    return label;
}

PinnedImageChromeIconButtonView* iconButton(QWidget* parent, const QString& symbol, const QString& help,
                                            std::function<void()> action)
{
    auto* button = new PinnedImageChromeIconButtonView(parent);
    button->setSymbol(symbol);
    button->setHelp(help);
    button->setOnClick(std::move(action));
    return button;
}

}  // namespace

PinnedImageControlsWindow::PinnedImageControlsWindow(PinnedImageSessionController& session,
                                                     PinnedImageControlsConfiguration configuration, Actions actions,
                                                     QWidget* sticker, Platform::Scheduler& scheduler,
                                                     Platform::WindowStack& stack, MediaPlayback* playback)
    : m_session(&session)
    , m_configuration(std::move(configuration))
    , m_actions(std::move(actions))
    , m_sticker(sticker)
    , m_playback(playback)
    , m_scheduler(scheduler)
    , m_stack(stack)
    , m_pointer(PinnedWindowDragPointer::Callbacks{[this](QPointF origin) {
                                                       if (!m_session)
                                                           return;
                                                       QRectF frame = m_session->frame();
                                                       frame.moveTopLeft(origin);
                                                       m_session->setFrame(frame);
                                                   },
                                                   {},
                                                   {}})
{
    setMouseTracking(true);
    setCursor(Qt::OpenHandCursor);
    setAttribute(Qt::WA_TranslucentBackground);
    // The chrome never takes the focus, and Qt shows tooltips only over the
    // active window: the buttons explain themselves on hover all the same.
    setAttribute(Qt::WA_AlwaysShowToolTips);
    // The native window comes with the first show (floating()): most stickers
    // never show their chrome, and a restore of many stickers should not make
    // a second X window for each.
    build();
    connect(&session, &PinnedImageSessionController::changed, this, [this] { refresh(); });
    refresh();
}

PinnedImageControlsWindow::~PinnedImageControlsWindow()
{
    m_fadeStep.cancel();
}

void PinnedImageControlsWindow::discard()
{
    m_fadeStep.cancel();
    ++m_fadeGeneration;
    if (m_floating)
        m_floating->hide();
    m_session = nullptr;
    deleteLater();
}

void PinnedImageControlsWindow::build()
{
    PinnedImageSessionController& session = *m_session;
    QList<std::function<void()>> refreshers;

    // Leading.
    switch (m_configuration.leading) {
    case Configuration::Leading::transform: {
        auto* capsule = new ChromeCapsule(this);
        capsule->row()->addWidget(
            iconButton(capsule, QStringLiteral("rotate.right"), L("sticker.rotate90.help"), m_actions.onRotate));
        if (m_configuration.showsImageTextSelection) {
            auto* select = iconButton(capsule, {}, {}, m_actions.onToggleImageTextSelection);
            capsule->row()->addWidget(select);
            refreshers.append([this, select] {
                const bool selecting = m_session->isSelectingImageText();
                select->setSymbol(selecting ? QString::fromLatin1(Appearance::finishSymbolName)
                                            : QStringLiteral("text.viewfinder"));
                select->setHelp(selecting ? L("sticker.finishSelecting.help") : L("sticker.selectText.help"));
                select->setActive(Appearance::showsActiveHighlight(selecting));
            });
        }
        m_leading = capsule;
        break;
    }
    case Configuration::Leading::textEdit: {
        auto* capsule = new ChromeCapsule(this);
        auto* edit = iconButton(capsule, {}, {}, m_actions.onToggleTextEditing);
        capsule->row()->addWidget(edit);
        refreshers.append([this, edit] {
            const bool editing = m_session->isEditingText();
            edit->setSymbol(editing ? QString::fromLatin1(Appearance::finishSymbolName)
                                    : QStringLiteral("square.and.pencil"));
            edit->setHelp(editing ? L("sticker.finishEditing.help") : L("sticker.editText.help"));
            edit->setActive(Appearance::showsActiveHighlight(editing));
        });
        m_leading = capsule;
        break;
    }
    case Configuration::Leading::browse: {
        auto* capsule = new ChromeCapsule(this);
        auto* browse = iconButton(capsule, {}, {}, m_actions.onToggleBrowsing);
        capsule->row()->addWidget(browse);
        refreshers.append([this, browse] {
            const bool browsing = m_session->isBrowsingContent();
            browse->setSymbol(browsing ? QString::fromLatin1(Appearance::finishSymbolName)
                                       : QStringLiteral("cursorarrow.click.2"));
            browse->setHelp(browsing ? L("sticker.finishBrowsing.help") : L("sticker.browse.help"));
            browse->setActive(Appearance::showsActiveHighlight(browsing));
        });
        m_leading = capsule;
        break;
    }
    case Configuration::Leading::video: {
        if (!m_playback)
            break;
        MediaPlayback* playback = m_playback;
        auto* capsule = new ChromeCapsule(this);
        auto* play = iconButton(capsule, {}, {}, [playback = m_playback] {
            if (playback)
                playback->togglePlayPause();
        });
        capsule->row()->addWidget(play);
        auto* position = chromeSlider(capsule, 0, 1000);
        capsule->row()->addWidget(position);
        auto* elapsed = chromeLabel(capsule);
        capsule->row()->addWidget(elapsed);
        connect(position, &QSlider::sliderPressed, playback, &MediaPlayback::beginScrub);
        connect(position, &QSlider::sliderReleased, playback, &MediaPlayback::endScrub);
        connect(position, &QSlider::sliderMoved, playback, [playback](int v) { playback->scrub(v / 1000.0); });
        const auto follow = [this, play, position, elapsed] {
            if (!m_playback)
                return;
            const bool playing = m_playback->isPlaying();
            play->setSymbol(playing ? QStringLiteral("pause.fill") : QStringLiteral("play.fill"));
            play->setHelp(playing ? L("sticker.pauseVideo") : L("sticker.playVideo"));
            if (!position->isSliderDown()) {
                const QSignalBlocker block(position);
                position->setValue(int(std::lround(std::clamp(m_playback->progress(), 0.0, 1.0) * 1000)));
            }
            elapsed->setText(PlaybackTime::durationString(m_playback->progress() * m_playback->duration()));
        };
        connect(playback, &MediaPlayback::isPlayingChanged, this, follow);
        connect(playback, &MediaPlayback::progressChanged, this, follow);
        connect(playback, &MediaPlayback::durationChanged, this, follow);
        refreshers.append(follow);
        m_leading = capsule;
        break;
    }
    case Configuration::Leading::none: break;
    }

    // Middle: the opacity control, and for text the font size control beside it,
    // one of the two shown.
    auto* middle = new ChromeCapsule(this);
    const auto addControl = [&](const QString& symbol, const QString& help, int minimum, int maximum,
                                std::function<void(int)> onMove, std::function<int()> value,
                                std::function<QString()> text) {
        auto* control = new QWidget(middle);
        control->setMouseTracking(true);
        auto* row = new QHBoxLayout(control);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(int(Appearance::itemSpacing));
        row->addWidget(new ChromeIcon(symbol, control));
        auto* slider = chromeSlider(control, minimum, maximum);
        row->addWidget(slider);
        auto* label = chromeLabel(control);
        row->addWidget(label);
        control->setToolTip(help);
        connect(slider, &QSlider::valueChanged, control, [onMove = std::move(onMove)](int v) { onMove(v); });
        refreshers.append([slider, label, value = std::move(value), text = std::move(text)] {
            const QSignalBlocker block(slider);
            slider->setValue(value());
            label->setText(text());
        });
        middle->row()->addWidget(control);
        return control;
    };
    QWidget* opacity = addControl(
        QStringLiteral("circle.lefthalf.filled"), L("preview.opacity"), 0, 1000,
        [this](int v) { m_session->setOpacity(v / 1000.0); },
        [this] { return int(std::lround(m_session->opacity() * 1000)); },
        [this] { return Appearance::opacityPercentText(m_session->opacity()); });
    if (m_configuration.middle == Configuration::Middle::textCenter) {
        QWidget* fontSize = addControl(
            QStringLiteral("textformat.size"), L("preview.fontSize"), 100, 1000,
            [this](int v) { m_session->text().setFontSize(v / 10.0); },
            [this] { return int(std::lround(m_session->textFontSize() * 10)); },
            [this] { return Appearance::fontSizeText(m_session->textFontSize()); });
        refreshers.append([this, opacity, fontSize] {
            const bool showsFontSize = m_session->text().showsFontSizeSlider();
            if (fontSize->isVisibleTo(this) == showsFontSize)
                return;
            fontSize->setVisible(showsFontSize);
            opacity->setVisible(!showsFontSize);
        });
    }
    m_middle = middle;

    // Trailing: the action buttons.
    auto* trailing = new ChromeCapsule(this);
    for (const Configuration::Button button : m_configuration.trailing) {
        switch (button) {
        case Configuration::Button::fontSizeToggle: {
            auto* toggle = iconButton(trailing, QStringLiteral("textformat.size"), L("preview.fontSize"), [this] {
                if (m_actions.onToggleFontSizeSlider)
                    m_actions.onToggleFontSizeSlider();
                // The middle panel changes its width: lay the row out again
                // once the controls have followed.
                const QPointer<PinnedImageControlsWindow> self(this);
                Platform::MainThread::post([self] {
                    if (self && self->m_session)
                        self->reposition(self->m_session->frame());
                });
            });
            refreshers.append([this, toggle] { toggle->setActive(m_session->text().showsFontSizeSlider()); });
            trailing->row()->addWidget(toggle);
            break;
        }
        case Configuration::Button::edit:
            trailing->row()->addWidget(iconButton(trailing, QStringLiteral("pencil.tip.crop.circle"),
                                                  L("sticker.edit.help"), m_actions.onEdit));
            break;
        // Named as the menu items that do the same.
        case Configuration::Button::copy:
            trailing->row()->addWidget(
                iconButton(trailing, QStringLiteral("doc.on.doc"), L("menu.copy"), m_actions.onCopy));
            break;
        case Configuration::Button::close:
            trailing->row()->addWidget(
                iconButton(trailing, QStringLiteral("xmark"), L("sticker.close"), m_actions.onClose));
            break;
        }
    }
    m_trailing = trailing;

    m_refresh = [refreshers] {
        for (const auto& refresh : refreshers)
            refresh();
    };
    watch(this);
    (void)session;
}

void PinnedImageControlsWindow::watch(QWidget* widget)
{
    widget->installEventFilter(this);
    widget->setMouseTracking(true);
    for (QObject* child : widget->children())
        if (auto* childWidget = qobject_cast<QWidget*>(child))
            watch(childWidget);
}

void PinnedImageControlsWindow::refresh()
{
    if (m_session && m_refresh)
        m_refresh();
}

QWidget* PinnedImageControlsWindow::panelWidget(Panel panel) const
{
    switch (panel) {
    case Panel::leading: return m_leading;
    case Panel::middle: return m_middle;
    case Panel::trailing: return m_trailing;
    case Panel::strip: return const_cast<PinnedImageControlsWindow*>(this);
    }
    return nullptr;
}

QSizeF PinnedImageControlsWindow::panelSize(Panel panel) const
{
    QWidget* widget = panelWidget(panel);
    if (!widget)
        return {0, 0};
    widget->adjustSize();
    return widget->sizeHint();
}

bool PinnedImageControlsWindow::hasPanel(Panel panel) const
{
    return panelWidget(panel) != nullptr;
}

void PinnedImageControlsWindow::applyLayout(const PinnedImageChromeLayout::Frames& frames, const QRectF& strip)
{
    const QRect window = Platform::ScreenGeometry::toQt(strip).toAlignedRect();
    const auto place = [&](QWidget* widget, const QRectF& frame) {
        if (!widget)
            return;
        const QRectF qt = Platform::ScreenGeometry::toQt(frame);
        widget->setGeometry(QRect(qt.topLeft().toPoint() - window.topLeft(), qt.size().toSize()));
    };
    place(m_leading, frames.leading);
    place(m_middle, frames.center);
    place(m_trailing, frames.trailing);
    if (geometry() != window)
        setGeometry(window);
}

void PinnedImageControlsWindow::followSticker()
{
    // Transient for the sticker: the window manager keeps it with its sticker,
    // and other programs can tell whose chrome it is. Set before the first show
    // and again on each, in case the sticker's native window was made anew.
    if (QWindow* own = windowHandle();
        own && m_sticker && m_sticker->windowHandle() && own->transientParent() != m_sticker->windowHandle())
        own->setTransientParent(m_sticker->windowHandle());
}

Platform::FloatingWindow& PinnedImageControlsWindow::floating()
{
    if (!m_floating) {
        const QRect frame = geometry();
        m_floating = Platform::makeFloating(*this, Platform::FloatingWindow::Kind::panel, Platform::WindowLevel::chrome,
                                            m_stack);
        m_floating->setAcceptsKeyFocus(false);
        m_floating->setOpacity(m_alpha);
        setGeometry(frame);
    }
    return *m_floating;
}

void PinnedImageControlsWindow::showWindow()
{
    Platform::FloatingWindow& window = floating();
    followSticker();
    if (!QWidget::isVisible())
        window.show(false);
    window.raise();
}

void PinnedImageControlsWindow::applyAlpha(double alpha)
{
    m_alpha = alpha;
    if (m_floating)
        m_floating->setOpacity(alpha);
}

void PinnedImageControlsWindow::animateTo(double target, std::function<void()> done)
{
    m_fadeStep.cancel();
    const double from = m_alpha;
    const double start = m_scheduler.uptime();
    const quint64 generation = m_fadeGeneration;
    auto step = std::make_shared<std::function<void()>>();
    *step = [this, from, target, start, generation, done = std::move(done), weakStep = std::weak_ptr(step)] {
        if (generation != m_fadeGeneration)
            return;
        const double progress = std::min(1.0, (m_scheduler.uptime() - start) / fadeSeconds);
        applyAlpha(from + (target - from) * progress);
        if (progress < 1) {
            if (auto next = weakStep.lock())
                m_fadeStep = m_scheduler.after(frameSeconds, [next] { (*next)(); });
            return;
        }
        if (done)
            done();
    };
    // The step keeps itself alive through the scheduled action that holds it.
    m_fadeStep = m_scheduler.after(0, [step] { (*step)(); });
}

void PinnedImageControlsWindow::fadeIn()
{
    ++m_fadeGeneration;
    if (!QWidget::isVisible())
        applyAlpha(0);
    showWindow();
    if (m_alpha < 1.0)
        animateTo(1.0, nullptr);
}

void PinnedImageControlsWindow::setAlpha(double alpha)
{
    ++m_fadeGeneration;
    m_fadeStep.cancel();
    if (alpha <= 0) {
        applyAlpha(0);
        if (m_floating)
            m_floating->hide();
        return;
    }
    applyAlpha(alpha);
    showWindow();
}

void PinnedImageControlsWindow::fadeOut()
{
    if (!QWidget::isVisible()) {
        if (m_floating)
            m_floating->hide();
        return;
    }
    const quint64 generation = ++m_fadeGeneration;
    animateTo(0.0, [this, generation] {
        if (generation == m_fadeGeneration && m_floating)
            m_floating->hide();
    });
}

bool PinnedImageControlsWindow::eventFilter(QObject* watched, QEvent* event)
{
    const auto panelOf = [this](QObject* object) -> std::optional<Panel> {
        if (object == m_leading)
            return Panel::leading;
        if (object == m_middle)
            return Panel::middle;
        if (object == m_trailing)
            return Panel::trailing;
        return std::nullopt;
    };
    switch (event->type()) {
    case QEvent::Enter:
        if (const auto panel = panelOf(watched))
            setHovered(*panel, true);
        break;
    case QEvent::Leave:
        if (const auto panel = panelOf(watched))
            setHovered(*panel, false);
        break;
    case QEvent::MouseMove:
        if (!isDragging())
            pointerMoved();
        break;
    default: break;
    }
    return false;
}

void PinnedImageControlsWindow::enterEvent(QEnterEvent*)
{
    setHovered(Panel::strip, true);
}

void PinnedImageControlsWindow::leaveEvent(QEvent*)
{
    setHovered(Panel::strip, false);
}

void PinnedImageControlsWindow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_session || !m_sticker)
        return QWidget::mousePressEvent(event);
    PinnedStickerWindow::allowUserInitiatedKeyIfNeeded(m_sticker, quint32(event->timestamp()));
    m_pointer.press(Platform::ScreenGeometry::fromQt(event->globalPosition()), m_session->frame());
    setCursor(Qt::ClosedHandCursor);
    dragStateChanged(true);
}

void PinnedImageControlsWindow::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pointer.isPressed() || !m_session)
        return QWidget::mouseMoveEvent(event);
    m_pointer.drag(Platform::ScreenGeometry::fromQt(event->globalPosition()));
    pointerMoved();
}

void PinnedImageControlsWindow::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_pointer.isPressed()) {
        m_pointer.release();
        setCursor(Qt::OpenHandCursor);
        dragStateChanged(false);
    }
    QWidget::mouseReleaseEvent(event);
}

}  // namespace NebrikShared
