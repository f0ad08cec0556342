#include "NebrikShared/Capture/PinnedContent/Document/UI/PinnedContentCard.h"

#include "NebrikShared/Shared/UI/CardMaterial.h"

#include <QPainter>
#include <QPainterPath>

namespace NebrikShared {

PinnedContentCard::PinnedContentCard(QString title, QWidget* parent) : QWidget(parent), m_title(std::move(title))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setObjectName(QStringLiteral("stickerContentCard"));
}

void PinnedContentCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    painter.fillPath(card, CardMaterial::background(palette()));
    painter.setPen(palette().color(QPalette::PlaceholderText));
    const QRect text = rect().adjusted(12, 12, -12, -12);
    painter.drawText(text, Qt::AlignCenter, fontMetrics().elidedText(m_title, Qt::ElideMiddle, text.width()));
}

}  // namespace NebrikShared
