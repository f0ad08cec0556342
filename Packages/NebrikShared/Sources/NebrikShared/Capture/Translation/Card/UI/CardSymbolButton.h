#pragma once
#include <QAbstractButton>
#include <QColor>
#include <optional>

namespace NebrikShared {

// A symbol button of a translation card.
class CardSymbolButton final : public QAbstractButton {
    Q_OBJECT
public:
    explicit CardSymbolButton(const QString& symbol, QWidget* parent = nullptr);
    void setSymbol(const QString& symbol);
    QString symbol() const { return m_symbol; }
    void setTint(std::optional<QColor> tint);
    std::optional<QColor> tint() const { return m_tint; }
    void setRotation(double degrees) { m_rotation = degrees; }
    void setColors(QColor normal, QColor hovered, QColor hoverFill);
    QSize sizeHint() const override { return {24, 22}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QString m_symbol;
    std::optional<QColor> m_tint;
    double m_rotation = 0;
    bool m_hovered = false;
    QColor m_normal = Qt::gray, m_hoveredColor = Qt::black, m_hoverFill = Qt::transparent;
};

}  // namespace NebrikShared
