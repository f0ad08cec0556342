#pragma once
#include <QColor>
#include <QWidget>

namespace NebrikShared {

// A symbol drawn in a colour, filling the widget; it takes no clicks.
class CardSymbol final : public QWidget {
    Q_OBJECT
public:
    CardSymbol(const QString& symbol, QSize size, QWidget* parent = nullptr);
    void setSymbol(const QString& symbol);
    QString symbol() const { return m_symbol; }
    void setColor(const QColor& color);
    QColor color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_symbol;
    QColor m_color = Qt::gray;
};

}  // namespace NebrikShared
