#include "StandInArmedBar.h"

#include "NebrikShared/Shared/UI/SymbolImage.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QToolButton>

namespace CaptureHarness {

using NebrikShared::RecordingFormat;

namespace {

QIcon glyph(const QString& name, const QColor& color)
{
    QPixmap pixmap(36, 36);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    NebrikShared::SymbolImage::paint(painter, name, QRectF(1, 1, 16, 16), color);
    return QIcon(pixmap);
}

QToolButton* button(QWidget* parent, const QString& objectName)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(objectName);
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoRaise(true);
    b->setMinimumSize(30, 28);
    return b;
}

}  // namespace

StandInArmedBar::StandInArmedBar(NebrikShared::RecordingArmedBarCallbacks callbacks, RecordingFormat format,
                                 bool pinAfterGIF, QWidget* parent)
    : QWidget(parent), m_callbacks(std::move(callbacks))
{
    setObjectName(QStringLiteral("standInArmedBar"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 2, 4, 2);
    row->setSpacing(4);
    m_mp4 = button(this, QStringLiteral("mp4"));
    m_mp4->setText(QStringLiteral("MP4"));
    m_gif = button(this, QStringLiteral("gif"));
    m_gif->setText(QStringLiteral("GIF"));
    for (QToolButton* b : {m_mp4, m_gif})
        b->setCheckable(true);
    auto* formats = new QButtonGroup(this);
    formats->addButton(m_mp4);
    formats->addButton(m_gif);
    (format == RecordingFormat::gif ? m_gif : m_mp4)->setChecked(true);
    m_pin = button(this, QStringLiteral("pinAfterGIF"));
    m_pin->setCheckable(true);
    m_pin->setChecked(pinAfterGIF);
    m_pin->setIcon(glyph(QStringLiteral("pin"), Qt::white));
    auto* screenshot = button(this, QStringLiteral("screenshot"));
    screenshot->setIcon(glyph(QStringLiteral("camera.viewfinder"), Qt::white));
    auto* cancel = button(this, QStringLiteral("cancel"));
    cancel->setIcon(glyph(QStringLiteral("xmark"), QColor(255, 69, 58)));
    auto* start = button(this, QStringLiteral("start"));
    start->setIcon(glyph(QStringLiteral("record.circle"), QColor(255, 69, 58)));
    for (QWidget* w : {static_cast<QWidget*>(m_mp4), static_cast<QWidget*>(m_gif), static_cast<QWidget*>(m_pin),
                       static_cast<QWidget*>(screenshot), static_cast<QWidget*>(cancel), static_cast<QWidget*>(start)})
        row->addWidget(w);
    const QPointer<StandInArmedBar> self(this);
    connect(start, &QToolButton::clicked, this, [self] {
        if (self && self->m_callbacks.onStart)
            self->m_callbacks.onStart();
    });
    connect(cancel, &QToolButton::clicked, this, [self] {
        if (self && self->m_callbacks.onCancel)
            self->m_callbacks.onCancel();
    });
    connect(screenshot, &QToolButton::clicked, this, [self] {
        if (self && self->m_callbacks.onSwitchToScreenshot)
            self->m_callbacks.onSwitchToScreenshot();
    });
}

RecordingFormat StandInArmedBar::format() const
{
    return m_gif->isChecked() ? RecordingFormat::gif : RecordingFormat::mp4;
}

bool StandInArmedBar::pinAfterGIF() const
{
    return m_pin->isChecked();
}

void StandInArmedBar::mousePressEvent(QMouseEvent* event)
{
    m_pressAt = event->globalPosition();
    m_dragged = false;
}

void StandInArmedBar::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressAt || !m_callbacks.onDrag)
        return;
    const QPointF t = event->globalPosition() - *m_pressAt;
    m_callbacks.onDrag(QSizeF(t.x(), t.y()), !std::exchange(m_dragged, true));
}

void StandInArmedBar::mouseReleaseEvent(QMouseEvent*)
{
    m_pressAt.reset();
    if (std::exchange(m_dragged, false) && m_callbacks.onDragEnded)
        m_callbacks.onDragEnded();
}

void StandInArmedBar::install(NebrikShared::RecordingHandOff& handOff, RecordingFormat format, bool pin)
{
    auto current = std::make_shared<QPointer<StandInArmedBar>>();
    handOff.makeArmedBar = [current, format, pin](NebrikShared::RecordingArmedBarCallbacks callbacks,
                                                  QWidget* parent) -> QWidget* {
        auto* bar = new StandInArmedBar(std::move(callbacks), format, pin, parent);
        *current = bar;
        return bar;
    };
    handOff.armedFormat = [current] { return *current ? (*current)->format() : RecordingFormat::mp4; };
    handOff.armedPinAfterGIF = [current] { return *current && (*current)->pinAfterGIF(); };
}

}  // namespace CaptureHarness
