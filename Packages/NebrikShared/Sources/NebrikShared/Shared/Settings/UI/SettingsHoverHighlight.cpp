#include "NebrikShared/Shared/Settings/UI/SettingsHoverHighlight.h"

#include <QEvent>
#include <QPainter>

namespace NebrikShared {

SettingsHoverHighlight::SettingsHoverHighlight(QWidget* content, qreal cornerRadius, Platform::Scheduler& scheduler)
    : QWidget(content), m_content(content), m_style{cornerRadius}, m_hover(scheduler, [this] { update(); })
{
    setObjectName(QStringLiteral("settingsHoverHighlight"));
    // Clicks and hovering go to the content as if the overlay were not there.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(content->rect());
    content->installEventFilter(this);
    m_hover.setHovered(content->underMouse());
    raise();
    show();
}

qreal SettingsHoverHighlight::highlightOpacity() const
{
    return SettingsHoverButtonStyle::highlight(false, m_hover.amount(), Qt::black).alphaF();
}

bool SettingsHoverHighlight::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_content)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Enter: m_hover.setHovered(true); break;
    case QEvent::Leave:
    // A hidden widget is no longer under the pointer; no Leave may follow.
    case QEvent::Hide: m_hover.setHovered(false); break;
    case QEvent::Resize: setGeometry(m_content->rect()); break;
    // Children added later would cover the highlight.
    case QEvent::ChildAdded: raise(); break;
    default: break;
    }
    return QWidget::eventFilter(watched, event);
}

void SettingsHoverHighlight::paintEvent(QPaintEvent*)
{
    const QColor fill =
        SettingsHoverButtonStyle::highlight(false, m_hover.amount(), m_content->palette().color(QPalette::WindowText));
    if (fill.alpha() == 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(m_style.shape(QRectF(rect())), fill);
}

SettingsHoverHighlight* settingsHoverHighlight(QWidget* content, qreal cornerRadius, Platform::Scheduler& scheduler)
{
    return new SettingsHoverHighlight(content, cornerRadius, scheduler);
}

}  // namespace NebrikShared
