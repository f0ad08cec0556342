#include "NebrikShared/Capture/Translation/Settings/UI/ToneLabel.h"

#include <QPalette>

namespace NebrikShared {

ToneLabel::ToneLabel(std::function<QColor(const QWidget&)> color, QWidget* parent)
    : QLabel(parent), m_color(std::move(color))
{
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
}

void ToneLabel::setTone(std::function<QColor(const QWidget&)> color)
{
    m_color = std::move(color);
    update();
}

void ToneLabel::paintEvent(QPaintEvent* event)
{
    const QColor color = m_color(*this);
    if (palette().color(QPalette::WindowText) != color) {
        QPalette p = palette();
        p.setColor(QPalette::WindowText, color);
        setPalette(p);
    }
    QLabel::paintEvent(event);
}

}  // namespace NebrikShared
