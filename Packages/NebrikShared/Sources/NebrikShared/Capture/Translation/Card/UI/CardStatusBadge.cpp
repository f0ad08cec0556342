#include "NebrikShared/Capture/Translation/Card/UI/CardStatusBadge.h"

#include "NebrikShared/Shared/UI/ProgressSpinner.h"

#include <QPainter>

namespace NebrikShared {

CardStatusBadge::CardStatusBadge(Platform::Scheduler* scheduler, QWidget* parent) : QWidget(parent)
{
    setFixedSize(sizeHint());
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_symbol = new CardSymbol(QString(), QSize(11, 11), this);
    m_symbol->move(1, 1);
    m_symbol->hide();
    if (scheduler) {
        // A small spinner, about six tenths of the badge.
        m_spinner = new ProgressSpinner(*scheduler, Qt::gray, this);
        m_spinner->setFixedSize(9, 9);
        m_spinner->move(2, 2);
        m_spinner->hide();
    }
}

void CardStatusBadge::become(Kind kind, const QColor& color)
{
    m_kind = kind;
    m_color = color;
    m_symbol->setVisible(kind == Kind::symbol);
    m_symbol->setColor(color);
    if (m_spinner) {
        m_spinner->setVisible(kind == Kind::spinner);
        m_spinner->setColor(color);
    }
    update();
}

void CardStatusBadge::showNothing()
{
    become(Kind::none, QColor());
}

void CardStatusBadge::showSpinner(const QColor& color)
{
    become(Kind::spinner, color);
}

void CardStatusBadge::showDot(const QColor& color)
{
    become(Kind::dot, color);
}

void CardStatusBadge::showSymbol(const QString& symbol, const QColor& color)
{
    m_symbol->setSymbol(symbol);
    become(Kind::symbol, color);
}

void CardStatusBadge::paintEvent(QPaintEvent*)
{
    if (m_kind != Kind::dot)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_color);
    painter.drawEllipse(QRectF(width() / 2.0 - 2, height() / 2.0 - 2, 4, 4));
}

}  // namespace NebrikShared
