#pragma once
#include "NebrikShared/Shared/UI/PanelTheme.h"

#include <QAbstractButton>
#include <QColor>
#include <QFont>

namespace NebrikShared {

// One engine's tab.
class CardEngineTab final : public QAbstractButton {
    Q_OBJECT
public:
    explicit CardEngineTab(QWidget* parent = nullptr);
    void setState(const QString& name, bool selected, bool ready, bool hasResult, const PanelTheme& theme);
    bool isSelected() const { return m_selected; }
    bool showsDot() const { return m_hasResult; }
    QColor textColor() const;
    QColor dotColor() const;
    QColor fillColor() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QFont labelFont() const;
    bool m_selected = false, m_ready = true, m_hasResult = false, m_hovered = false;
    PanelTheme m_theme;
};

}  // namespace NebrikShared
