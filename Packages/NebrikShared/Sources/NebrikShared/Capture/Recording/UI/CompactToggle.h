#pragma once
#include <QString>
#include <QWidget>
#include <functional>

namespace NebrikShared {

class AnnotationTooltip;

// A 24 × 24 glyph that flips a switch: the accent colour while on (with its
// own symbol when it has one), the secondary colour while off.
class CompactToggle final : public QWidget {
    Q_OBJECT
public:
    CompactToggle(AnnotationTooltip& tooltip, QString symbol, QString activeSymbol, QString caption,
                  QWidget* parent = nullptr);
    void setOn(bool on);
    bool isOn() const { return m_on; }
    QString shownSymbol() const;
    QString caption() const { return m_caption; }
    // Called with the flipped value.
    std::function<void(bool)> onToggle;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString m_symbol;
    QString m_activeSymbol;
    QString m_caption;
    bool m_on = false;
    bool m_hovering = false;
};

}  // namespace NebrikShared
