#include "NebrikShared/Capture/CaptureCard/UI/CaptureCardView.h"

#include "NebrikShared/Capture/CaptureDragSupport.h"
#include "NebrikShared/Capture/PinnedContent/Audio/UI/WaveformView.h"
#include "NebrikShared/Capture/Recording/AudioHUDModel.h"
#include "NebrikShared/Capture/UI/CaptureFileDragCoordinator.h"
#include "NebrikShared/Capture/UI/CaptureGlyphButton.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/UI/SymbolImage.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <cmath>

namespace NebrikShared {

QString CaptureCardView::lengthText() const
{
    return m_item.kind == CaptureCardItem::Kind::audio ? AudioHUDModel::timeText(m_item.duration) : QString();
}

CaptureCardView::CaptureCardView(CaptureCardItem item, CaptureCardCorner corner, const PanelTheme& theme,
                                 CaptureCardViewPorts actions, Services services, QWidget* parent)
    : QWidget(parent)
    , m_item(std::move(item))
    , m_corner(corner)
    , m_theme(theme)
    , m_actions(std::move(actions))
    , m_services(std::move(services))
    , m_drag(new CaptureFileDragCoordinator(this))
{
    setFixedSize(CaptureCardMetrics::size.toSize());
    setAttribute(Qt::WA_Hover);
    setMouseTracking(true);
    setToolTip(QString());
    setAccessibleName(m_item.title);
    setAccessibleDescription(m_item.note);
    if (m_item.kind == CaptureCardItem::Kind::audio && !m_item.waveform.isEmpty()) {
        m_waveform = new WaveformView(this);
        m_waveform->setSamples(m_item.waveform);
        m_waveform->setColor(m_theme.accent());
        m_waveform->setBarMetrics(2, 1);
        m_waveform->setGeometry(18, height() / 2 - 32, width() - 36, 40);
        m_waveform->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    buildButtons();
    const QPointer<CaptureCardView> self(this);
    // A preview that ends by itself lets the card hide again.
    if (m_playButton)
        m_services.audio->watch(this, [self] {
            if (self)
                self->showPlayback();
        });
    m_drag->onSessionBegan = [self] {
        if (!self)
            return;
        self->m_beingDragged = true;
        self->setHovered(false);
        if (self->m_actions.onFileDrag)
            self->m_actions.onFileDrag(true);
        self->update();
    };
    m_drag->onSessionEnded = [self](bool accepted) {
        if (!self)
            return;
        self->m_beingDragged = false;
        self->resetDrag();
        self->update();
        if (self->m_actions.onFileDrag)
            self->m_actions.onFileDrag(false);
        if (accepted && self && self->m_actions.onDismiss)
            self->m_actions.onDismiss();
    };
}

CaptureCardView::~CaptureCardView() = default;

QList<CaptureGlyphButton*> CaptureCardView::buttons() const
{
    QList<CaptureGlyphButton*> all;
    if (m_playButton)
        all.append(m_playButton);
    all.append(m_rowButtons);
    if (m_closeButton)
        all.append(m_closeButton);
    return all;
}

void CaptureCardView::buildButtons()
{
    const auto make = [this](const QString& symbol, const QString& key, double rotation, double side,
                             std::function<void()> action, const QString& name) {
        auto* button =
            new CaptureGlyphButton(symbol, L(key), side, rotation, m_services.tooltip, m_services.scheduler, this);
        button->setObjectName(name);
        button->hide();
        const QPointer<CaptureCardView> self(this);
        connect(button, &QAbstractButton::clicked, this, [self, action, name] {
            if (self && self->m_services.onAction)
                self->m_services.onAction(name);
            if (action)
                action();
        });
        return button;
    };
    const bool audioFile = m_item.kind == CaptureCardItem::Kind::audio && m_item.filePath && m_services.audio;
    if (audioFile) {
        m_playButton = make(
            QStringLiteral("play.fill"), QStringLiteral("library.action.play"), 0, CaptureCardMetrics::actionButtonSide,
            [this] { toggleAudio(); }, QStringLiteral("play"));
    }
    struct Entry {
        const CaptureCardItem::Action& action;
        const char* symbol;
        const char* key;
        double rotation;
        const char* name;
    };
    for (const Entry& e : {Entry{m_item.onCopy, "doc.on.doc", "card.action.copy", 0, "copy"},
                           Entry{m_item.onCopyText, "text.viewfinder", "card.action.copyText", 0, "copyText"},
                           Entry{m_item.onTranslate, "translate", "card.action.translate", 0, "translate"},
                           Entry{m_item.onEdit, "pencil.tip.crop.circle", "card.action.edit", 0, "edit"},
                           Entry{m_item.onPin, "pin", "card.action.pin", 45, "pin"},
                           Entry{m_item.onReveal, "folder", "card.action.reveal", 0, "reveal"},
                           Entry{m_item.onDelete, "trash", "card.action.delete", 0, "delete"}})
        if (e.action)
            m_rowButtons.append(make(QString::fromLatin1(e.symbol), QString::fromLatin1(e.key), e.rotation,
                                     CaptureCardMetrics::actionButtonSide, e.action, QString::fromLatin1(e.name)));

    // Centred rows, the last one 9 points above the card's bottom edge; seven
    // buttons would be wider than the card, so they wrap.
    const QList<CaptureGlyphButton*> row = buttons();
    const QList<QRectF> frames = CaptureCardMetrics::actionButtonFrames(int(row.size()), QSizeF(size()));
    for (qsizetype i = 0; i < row.size(); ++i)
        row[i]->move(int(std::round(frames[i].x())), int(std::round(frames[i].y())));
    m_closeButton = make(QStringLiteral("xmark"), QStringLiteral("card.action.dismiss"), 0,
                         CaptureCardMetrics::closeButtonSide, m_actions.onDismiss, QStringLiteral("close"));
    m_closeButton->move(int(width() - 6 - CaptureCardMetrics::closeButtonSide), 6);
}

bool CaptureCardView::isPreviewing() const
{
    return m_item.kind == CaptureCardItem::Kind::audio && m_item.filePath && m_services.audio &&
           m_services.audio->isPlaying(*m_item.filePath);
}

void CaptureCardView::toggleAudio()
{
    if (!m_item.filePath || !m_services.audio)
        return;
    m_services.audio->toggle(*m_item.filePath);
    showPlayback();
}

void CaptureCardView::showPlayback()
{
    if (m_playButton) {
        const bool playing = isPreviewing();
        m_playButton->setSymbol(playing ? QStringLiteral("pause.fill") : QStringLiteral("play.fill"),
                                L(playing ? QStringLiteral("audio.hud.pause") : QStringLiteral("library.action.play")));
    }
    reportHover();
}

void CaptureCardView::setHovered(bool hovered)
{
    if (m_hovered != hovered) {
        m_hovered = hovered;
        for (CaptureGlyphButton* button : buttons())
            button->setVisible(hovered && !m_beingDragged);
        update();
    }
    reportHover();
}

void CaptureCardView::reportHover()
{
    if (m_actions.onHoverChange)
        m_actions.onHoverChange(m_hovered || isPreviewing());
}

void CaptureCardView::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    if (!m_beingDragged)
        setHovered(true);
}

void CaptureCardView::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    setHovered(false);
}

void CaptureCardView::paintEvent(QPaintEvent*)
{
    if (m_beingDragged)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF bounds(rect());
    QPainterPath shape;
    shape.addRoundedRect(bounds.adjusted(0.5, 0.5, -0.5, -0.5), CaptureCardMetrics::cornerRadius,
                         CaptureCardMetrics::cornerRadius);
    painter.setClipPath(shape);
    // The heads-up material: a translucent dark fill.
    painter.fillRect(bounds, QColor(28, 28, 32, 224));
    if (m_item.kind == CaptureCardItem::Kind::audio) {
        const QColor secondary(255, 255, 255, 150);
        const double centre = bounds.height() / 2;
        if (m_item.waveform.isEmpty()) {
            SymbolImage::paint(painter, QStringLiteral("waveform.slash"),
                               QRectF(bounds.center().x() - 14, centre - 40, 28, 28), secondary);
        }
        QFont font = painter.font();
        font.setPointSizeF(13);
        font.setWeight(QFont::Medium);
        font.setStyleHint(QFont::Monospace);
        font.setFamily(QStringLiteral("monospace"));
        painter.setFont(font);
        painter.setPen(secondary);
        painter.drawText(QRectF(0, centre + 12, bounds.width(), 20), Qt::AlignCenter, lengthText());
    } else if (!m_item.image.isNull()) {
        const QSizeF source = m_item.image.deviceIndependentSize();
        const double scale = std::max(bounds.width() / source.width(), bounds.height() / source.height());
        const QSizeF drawn = source * scale;
        painter.drawImage(QRectF(QPointF((bounds.width() - drawn.width()) / 2, (bounds.height() - drawn.height()) / 2),
                                 drawn),
                          m_item.image);
    }
    if (m_item.kind == CaptureCardItem::Kind::video && !m_hovered) {
        const QRectF badge(bounds.center().x() - 15, bounds.center().y() - 15, 30, 30);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 115));
        painter.drawEllipse(badge.adjusted(4, 4, -4, -4));
        SymbolImage::paint(painter, QStringLiteral("play.circle.fill"), badge, Qt::white);
    }
    if (!m_item.note.isEmpty() && !m_hovered) {
        // The note on a dark band along the top, over the picture, in up to two lines.
        QFont font = painter.font();
        font.setPointSizeF(9);
        font.setWeight(QFont::Medium);
        painter.setFont(font);
        const QRectF band(0, 0, bounds.width(), 36);
        painter.fillRect(band, QColor(0, 0, 0, 170));
        SymbolImage::paint(painter, QStringLiteral("exclamationmark.triangle.fill"), QRectF(9, 11, 14, 14),
                           QColor(255, 196, 0));
        painter.setPen(Qt::white);
        painter.drawText(band.adjusted(30, 2, -8, -2), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextWordWrap,
                         m_item.note);
    }
    if (m_hovered)
        painter.fillRect(bounds, QColor(0, 0, 0, 115));
    painter.setClipping(false);
    painter.setPen(QPen(m_theme.stroke(), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(shape);
}

void CaptureCardView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    resetDrag();
    m_pressAt = event->globalPosition();
    event->accept();
}

void CaptureCardView::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressAt || !(event->buttons() & Qt::LeftButton) || m_beingDragged)
        return;
    const QPointF travel = event->globalPosition() - *m_pressAt;
    if (!m_dragMode) {
        if (std::hypot(travel.x(), travel.y()) < CaptureCardDrag::minimumDistance)
            return;
        // Screen y grows downwards; the classification looks only at its size.
        m_dragMode = CaptureCardDrag::mode(QPointF(travel.x(), -travel.y()), m_corner);
    }
    if (m_swipeCancelled)
        return;
    const double seconds = double(event->timestamp()) / 1000;
    if (*m_dragMode == CaptureCardDragMode::file) {
        beginFileDrag(*event);
        return;
    }
    const QPointer<CaptureCardView> guard(this);
    m_escape.start([guard] {
        if (!guard || guard->m_swipeCancelled)
            return;
        guard->m_swipeCancelled = true;
        guard->m_escape.stop();
        if (guard->m_actions.onSwipeCancel)
            guard->m_actions.onSwipeCancel();
    });
    const double x = event->globalPosition().x();
    const double travelX = m_swipeAnchorX ? x - *m_swipeAnchorX : 0;
    if (m_swipeAnchorX && CaptureCardDrag::revertsToFileDrag(travelX, m_corner)) {
        if (m_actions.onSwipe)
            m_actions.onSwipe(0);
        const QPointer<CaptureCardView> self(this);
        beginFileDrag(*event);
        if (self && m_drag->isDragging())
            m_dragMode = CaptureCardDragMode::file;
        return;
    }
    const double offset = swipeOffset(x, seconds);
    if (m_actions.onSwipe)
        m_actions.onSwipe(offset);
}

double CaptureCardView::swipeOffset(double x, double seconds)
{
    if (!m_swipeAnchorX) {
        m_swipeAnchorX = x;
        m_swipeSample = {x, seconds};
        return 0;
    }
    const double travel = x - *m_swipeAnchorX;
    if (!m_swipeSample) {
        m_swipeSample = {x, seconds};
    } else if (seconds - m_swipeSample->second > 0.004) {
        m_swipeVelocity = 0.4 * (x - m_swipeSample->first) / (seconds - m_swipeSample->second) + 0.6 * m_swipeVelocity;
        m_swipeSample = {x, seconds};
    }
    return CaptureCardDrag::railOffset(travel, m_corner);
}

void CaptureCardView::beginFileDrag(const QMouseEvent& event)
{
    const QStringList files = m_item.filePath ? QStringList{*m_item.filePath} : QStringList{};
    const QImage picture = CaptureDragSupport::cardDragImage(m_item.image, CaptureCardMetrics::size,
                                                             CaptureCardMetrics::cornerRadius, devicePixelRatioF());
    // Runs a nested event loop; this view may be asked to go meanwhile, but is
    // only ever deleted later.
    m_drag->begin(files, picture, *this, event);
}

void CaptureCardView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_pressAt) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    const std::optional<CaptureCardDragMode> mode = m_dragMode;
    if (!mode) {
        // A click on the face.
        resetDrag();
        if (m_item.kind == CaptureCardItem::Kind::audio)
            toggleAudio();
        else if (m_item.onOpen) {
            if (m_services.onAction)
                m_services.onAction(QStringLiteral("open"));
            m_item.onOpen();
        }
        return;
    }
    if (!m_swipeCancelled) {
        if (*mode == CaptureCardDragMode::file) {
            m_drag->end();
        } else {
            const double seconds = double(event->timestamp()) / 1000;
            const double since = m_swipeSample ? seconds - m_swipeSample->second : 1e9;
            const double velocity = m_swipeSample ? CaptureCardDrag::releaseVelocity(m_swipeVelocity, since) : 0;
            const double offset = swipeOffset(event->globalPosition().x(), seconds);
            resetDrag();
            if (m_actions.onSwipeEnd)
                m_actions.onSwipeEnd(offset, velocity);
            return;
        }
    }
    resetDrag();
}

void CaptureCardView::resetDrag()
{
    m_escape.stop();
    m_pressAt.reset();
    m_dragMode.reset();
    m_swipeAnchorX.reset();
    m_swipeSample.reset();
    m_swipeVelocity = 0;
    m_swipeCancelled = false;
}

}  // namespace NebrikShared
