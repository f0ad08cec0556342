#include "StiktoApp/MainWindow/UI/EmptyMessage.h"

#include "StiktoApp/MainWindow/UI/MainWindowSymbols.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>

namespace StiktoApp {

EmptyMessage::EmptyMessage(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(30, 30, 30, 30);
    layout->setSpacing(8);
    layout->addStretch();
    layout->addSpacing(36);
    m_title = new QLabel(this);
    QFont headline = m_title->font();
    headline.setBold(true);
    m_title->setFont(headline);
    m_title->setAlignment(Qt::AlignCenter);
    m_message = new QLabel(this);
    m_message->setWordWrap(true);
    m_message->setAlignment(Qt::AlignCenter);
    // A fixed width lets the label know its wrapped height; the text is centred in it.
    m_message->setFixedWidth(340);
    m_message->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(m_title, 0, Qt::AlignHCenter);
    layout->addWidget(m_message, 0, Qt::AlignHCenter);
    layout->addStretch();
}

void EmptyMessage::setContent(const QString& symbol, const QString& title, const std::optional<QString>& message)
{
    m_symbol = symbol;
    m_title->setText(title);
    m_message->setText(message.value_or(QString()));
    // The layout does not ask a wrapped label for its height at this width, so
    // the label is told: otherwise a second line is cut off.
    m_message->setFixedHeight(std::max(0, m_message->heightForWidth(m_message->width())));
    m_message->setVisible(message.has_value());
    update();
}

void EmptyMessage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect title = m_title->geometry();
    QColor tertiary = palette().color(QPalette::WindowText);
    tertiary.setAlphaF(0.3);
    MainWindowSymbols::paint(painter, m_symbol, QRectF(width() / 2.0 - 14, title.top() - 8 - 28, 28, 28), tertiary);
}

}  // namespace StiktoApp
