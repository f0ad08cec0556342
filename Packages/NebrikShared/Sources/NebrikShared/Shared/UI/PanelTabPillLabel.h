#pragma once
#include "NebrikShared/Shared/UI/PanelButtonStyles.h"

#include <QColor>
#include <QString>
#include <QWidget>
#include <optional>

namespace NebrikShared {

// A tab bar's capsule icon pill: the symbol (filled while selected) centred in
// 30 × 30 on a capsule. A label only: the caller makes it clickable and says
// whether it is hovered.
class PanelTabPillLabel final : public QWidget {
    Q_OBJECT
public:
    PanelTabPillLabel(QString systemName, bool isSelected, QWidget* parent = nullptr);

    void setSelected(bool selected);
    void setHovered(bool hovered);
    void setTint(std::optional<QColor> tint);
    PanelTabPillAppearance::Colors colors() const;
    QSize sizeHint() const override { return {30, 30}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_systemName;
    bool m_selected = false;
    bool m_hovered = false;
    std::optional<QColor> m_tint;
};

}  // namespace NebrikShared
