#include "NebrikShared/Capture/PinnedContent/Audio/UI/PinnedAudioView.h"

#include "NebrikShared/Capture/PinnedContent/Audio/PinnedAudioStickerMetrics.h"
#include "NebrikShared/Capture/PinnedContent/Audio/UI/WaveformView.h"
#include "NebrikShared/Capture/PinnedContent/ContentHost/PinnedContentSession.h"
#include "NebrikShared/Capture/PinnedContent/ContentHost/PinnedContentWindow.h"
#include "NebrikShared/Capture/PinnedContent/Models/PinnedStickerAppearance.h"
#include "NebrikShared/Capture/PinnedContent/Models/PinnedStickerTransparentRevealPolicy.h"
#include "NebrikShared/Shared/UI/CardMaterial.h"
#include "NebrikShared/Shared/UI/PlaybackTransportBar.h"
#include "Platform/Files/FileReveal.h"
#include "Platform/Geometry/ScreenGeometry.h"

#include <QEnterEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace NebrikShared {

namespace {

// The waveform symbol shown when a file gives no levels.
const QList<float> symbolLevels{0.15f, 0.35f, 0.7f, 1.0f, 0.55f, 0.25f, 0.6f, 0.9f, 0.4f, 0.15f};

QColor secondary(const QWidget& widget)
{
    QColor color = widget.palette().color(QPalette::WindowText);
    color.setAlphaF(0.55f);
    return color;
}

}  // namespace

PinnedAudioView::PinnedAudioView(const PinnedAudioPayload& payload, PinnedContentSession& session,
                                 Platform::Scheduler& scheduler, Callbacks callbacks,
                                 MediaPlayback::EngineFactory engineFactory, QWidget* parent)
    : QWidget(parent)
    , m_path(payload.path)
    , m_session(&session)
    , m_callbacks(std::move(callbacks))
    , m_pointer(PinnedWindowDragPointer::Callbacks{[this](QPointF origin) {
                                                       if (!m_session)
                                                           return;
                                                       QRectF frame = m_session->frame();
                                                       frame.moveTopLeft(origin);
                                                       m_session->setFrame(frame);
                                                   },
                                                   {},
                                                   {}},
                PinnedWindowDragPointer::Follow::beyondSlop)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setMouseTracking(true);
    setCursor(Qt::OpenHandCursor);

    // Nothing plays until the user asks; then once, with sound.
    m_playback = new MediaPlayback(m_path, scheduler, false, false, false, false, std::move(engineFactory), this);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(10);

    m_title = new QLabel(this);
    m_title->setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont font = m_title->font();
    font.setPixelSize(11);
    font.setWeight(QFont::Medium);
    m_title->setFont(font);
    QPalette palette = m_title->palette();
    palette.setColor(QPalette::WindowText, secondary(*this));
    m_title->setPalette(palette);
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    column->addWidget(m_title);

    auto* area = new QWidget(this);
    area->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_waveformArea = new QStackedLayout(area);
    auto* busy = new QProgressBar(area);
    busy->setRange(0, 0);
    busy->setTextVisible(false);
    busy->setFixedSize(60, 6);
    auto* busyHolder = new QWidget(area);
    auto* busyLayout = new QVBoxLayout(busyHolder);
    busyLayout->addWidget(busy, 0, Qt::AlignCenter);
    m_waveformArea->addWidget(busyHolder);
    m_waveform = new WaveformView(area);
    m_waveformArea->addWidget(m_waveform);
    column->addWidget(area, 1);

    m_transport = new PlaybackTransportBar(*m_playback, 110, false, {}, this);
    column->addWidget(m_transport, 0, Qt::AlignHCenter);

    m_loading = AudioWaveformLoader::load(m_path, [this](const AudioWaveformLoader::Result& result) {
        m_waveformLoaded = true;
        if (result.levels && !result.levels->isEmpty()) {
            m_waveform->setColor(QColor());
            m_waveform->setBarMetrics(2, 1);
            m_waveform->setSamples(*result.levels);
        } else {
            m_waveform->setColor(secondary(*this));
            m_waveform->setBarMetrics(3, 3);
            m_waveform->setSamples(symbolLevels);
            m_waveform->setMaximumSize(60, 36);
        }
        m_waveformArea->setCurrentWidget(m_waveform);
    });

    connect(&session, &PinnedContentSession::changed, this, &PinnedAudioView::sessionChanged);
    sessionChanged();
}

PinnedAudioView::~PinnedAudioView() = default;

QList<float> PinnedAudioView::waveform() const
{
    return m_waveformLoaded && m_waveform->samples() != symbolLevels ? m_waveform->samples() : QList<float>();
}

QString PinnedAudioView::title() const
{
    return QFileInfo(m_path).fileName();
}

bool PinnedAudioView::isRevealed() const
{
    return m_session &&
           PinnedStickerTransparentRevealPolicy::hidesContent(m_session->opacity(),
                                                              m_session->isCommandRevealingTransparentSticker());
}

void PinnedAudioView::sessionChanged()
{
    const bool revealed = isRevealed();
    for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        child->setVisible(!revealed);
    // The title in the middle when it is too long for one line.
    m_title->setText(fontMetrics().elidedText(title(), Qt::ElideMiddle, std::max(40, width() - 28)));
    update();
}

void PinnedAudioView::paintEvent(QPaintEvent*)
{
    m_title->setText(m_title->fontMetrics().elidedText(title(), Qt::ElideMiddle, std::max(40, width() - 28)));
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    if (isRevealed()) {
        QColor accent = palette().color(QPalette::Highlight);
        accent.setAlphaF(float(PinnedStickerTransparentRevealAppearance::borderOpacity));
        painter.setPen(QPen(accent, PinnedStickerTransparentRevealAppearance::borderWidth));
        painter.drawPath(shape);
        return;
    }
    painter.fillPath(shape, CardMaterial::background(palette()));
    painter.setPen(QPen(QColor(0, 0, 0, 31), 1));
    painter.drawPath(shape);
}

void PinnedAudioView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_playback->pause();
}

void PinnedAudioView::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    if (m_callbacks.onHoverChanged)
        m_callbacks.onHoverChanged(true);
}

void PinnedAudioView::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    if (m_callbacks.onHoverChanged)
        m_callbacks.onHoverChanged(false);
}

void PinnedAudioView::mousePressEvent(QMouseEvent* event)
{
    PinnedContentWindow::allowUserInitiatedKeyIfNeeded(this, quint32(event->timestamp()));
    if (event->button() == Qt::RightButton) {
        if (m_callbacks.onRightClick)
            m_callbacks.onRightClick(event->globalPosition().toPoint());
        return;
    }
    if (event->button() != Qt::LeftButton || !m_session)
        return;
    m_pointer.press(Platform::ScreenGeometry::fromQt(event->globalPosition()), m_session->frame());
    setCursor(Qt::ClosedHandCursor);
}

void PinnedAudioView::mouseMoveEvent(QMouseEvent* event)
{
    if (m_callbacks.onPointerMoved)
        m_callbacks.onPointerMoved();
    if (event->buttons() & Qt::LeftButton)
        m_pointer.drag(Platform::ScreenGeometry::fromQt(event->globalPosition()));
}

void PinnedAudioView::mouseReleaseEvent(QMouseEvent*)
{
    m_pointer.release();
    setCursor(Qt::OpenHandCursor);
}

void PinnedAudioView::mouseDoubleClickEvent(QMouseEvent* event)
{
    m_pointer.cancel();
    // Shown in the file manager, never opened: a pinned path may name anything.
    if (event->button() == Qt::LeftButton)
        Platform::FileReveal::reveal(m_path);
}

}  // namespace NebrikShared
