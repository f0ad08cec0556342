#include "StiktoApp/MainWindow/UI/WindowDropView.h"

#include "NebrikPasteboard/PasteboardMimeTypes.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "StiktoApp/Pinning/Drops/DropContent.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFontMetricsF>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QWindow>

namespace StiktoApp {

namespace {

using NebrikShared::L;

}  // namespace

DropOverlayView::DropOverlayView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("dropOverlay"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
}

void DropOverlayView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    QColor accent = palette().color(QPalette::Highlight);

    QColor tint = accent;
    tint.setAlphaF(0.07f);
    painter.fillRect(bounds, tint);

    QPen dashes(accent, 2);
    dashes.setDashPattern({7 / 2.0, 5 / 2.0});
    painter.setPen(dashes);
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(bounds.adjusted(10, 10, -10, -10), 14, 14);

    QFont font = this->font();
    font.setPixelSize(15);
    font.setWeight(QFont::DemiBold);
    const QString label = L("stikto.dropZone.title");
    const QFontMetricsF metrics(font);
    const double w = metrics.horizontalAdvance(label), h = metrics.height();
    const QRectF pill(bounds.center().x() - w / 2 - 18, bounds.center().y() - h / 2 - 9, w + 36, h + 18);
    QPainterPath pillPath;
    pillPath.addRoundedRect(pill, pill.height() / 2, pill.height() / 2);
    painter.fillPath(pillPath, palette().color(QPalette::Window));
    painter.setFont(font);
    painter.setPen(accent);
    painter.drawText(QRectF(pill.x() + 18, pill.y() + 9, w + 1, h), Qt::AlignLeft | Qt::AlignVCenter, label);
}

WindowDropView::WindowDropView(QWidget& window)
    : QObject(&window), m_window(window), m_overlay(new DropOverlayView(&window))
{
    m_window.setAcceptDrops(true);
    m_window.installEventFilter(this);
    followNativeWindow();
}

void WindowDropView::followNativeWindow()
{
    QWindow* native = m_window.windowHandle();
    if (native == m_native)
        return;
    if (m_native)
        m_native->removeEventFilter(this);
    m_native = native;
    if (native)
        native->installEventFilter(this);
}

bool WindowDropView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_window) {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::WinIdChange: followNativeWindow(); break;
        case QEvent::Resize: m_overlay->setGeometry(m_window.rect()); break;
        default: break;
        }
        return false;
    }
    if (watched == m_native)
        return dragEvent(event);
    return false;
}

bool WindowDropView::dragEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::DragEnter: {
        auto* drag = static_cast<QDragEnterEvent*>(event);
        const QMimeData* data = drag->mimeData();
        m_taking = data && !data->hasFormat(NebrikPasteboard::PasteboardMimeTypes::stickerReference) &&
                   DropContent::isAcceptable(data->formats());
        if (!m_taking)
            return false;
        showOverlay();
        drag->setDropAction(Qt::CopyAction);
        drag->accept();
        return true;
    }
    case QEvent::DragMove: {
        if (!m_taking)
            return false;
        auto* drag = static_cast<QDragMoveEvent*>(event);
        drag->setDropAction(Qt::CopyAction);
        drag->accept();
        return true;
    }
    case QEvent::DragLeave:
        if (!m_taking)
            return false;
        m_taking = false;
        hideOverlay();
        return true;
    case QEvent::Drop: {
        if (!m_taking)
            return false;
        m_taking = false;
        hideOverlay();
        auto* drop = static_cast<QDropEvent*>(event);
        if (drop->mimeData() && onDrop && onDrop(*drop->mimeData())) {
            drop->setDropAction(Qt::CopyAction);
            drop->accept();
        } else {
            drop->ignore();
        }
        return true;
    }
    default: return false;
    }
}

void WindowDropView::showOverlay()
{
    m_overlay->setGeometry(m_window.rect());
    m_overlay->raise();
    m_overlay->show();
}

void WindowDropView::hideOverlay()
{
    m_overlay->hide();
}

}  // namespace StiktoApp
