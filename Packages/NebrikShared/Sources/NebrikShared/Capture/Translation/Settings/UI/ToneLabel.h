#pragma once
#include <QColor>
#include <QLabel>
#include <functional>

namespace NebrikShared {

// A label whose colour is asked at each paint (a failure in red, otherwise
// the theme's secondary colour).
class ToneLabel final : public QLabel {
    Q_OBJECT
public:
    explicit ToneLabel(std::function<QColor(const QWidget&)> color, QWidget* parent = nullptr);
    void setTone(std::function<QColor(const QWidget&)> color);
    QColor textColor() const { return m_color(*this); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::function<QColor(const QWidget&)> m_color;
};

}  // namespace NebrikShared
