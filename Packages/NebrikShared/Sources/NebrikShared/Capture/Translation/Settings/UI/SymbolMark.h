#pragma once
#include <QColor>
#include <QString>
#include <QWidget>
#include <functional>

namespace NebrikShared {

// A symbol in a colour, of a translation settings row.
class SymbolMark final : public QWidget {
    Q_OBJECT
public:
    // `color` is asked at each paint, so the mark follows the theme.
    SymbolMark(QString symbol, std::function<QColor(const QWidget&)> color, double size, QWidget* parent = nullptr);
    const QString& symbol() const { return m_symbol; }
    void setSymbol(const QString& symbol, std::function<QColor(const QWidget&)> color);
    QColor color() const { return m_color(*this); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_symbol;
    std::function<QColor(const QWidget&)> m_color;
    double m_size;
};

}  // namespace NebrikShared
