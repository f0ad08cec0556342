#pragma once
// The window's small push button; the prominent one is filled with the accent.

#include <QAbstractButton>

namespace NebrikShared {

class SettingsPushButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit SettingsPushButton(const QString& title, bool prominent = false, QWidget* parent = nullptr);
    bool isProminent() const { return m_prominent; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool m_prominent;
    bool m_hovered = false;
};

}  // namespace NebrikShared
