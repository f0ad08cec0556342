#pragma once
// The card alone: the rows one under the other with no spacing of their own, on
// the control background, with a fine border drawn over them.
#include "NebrikShared/Shared/Settings/SettingsNavigation.h"

#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

class QVBoxLayout;

namespace NebrikShared {

class SettingsFade;
class SettingsNavigator;

class SettingsGroupCard : public QWidget {
    Q_OBJECT
public:
    explicit SettingsGroupCard(QWidget* parent = nullptr);
    ~SettingsGroupCard() override;

    void addRow(QWidget* row);
    QVBoxLayout* rows() const { return m_rows; }

    // Follows the navigator's highlighted anchor; a card without an anchor is
    // never lit and does not read the navigator.
    void setAnchorHighlight(std::optional<SettingsAnchor> anchor, SettingsNavigator* navigator);
    bool isLit() const;
    // How far the highlight stands now, 0 to 1.
    double highlightAmount() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    class Overlay;
    void followNavigator();

    QVBoxLayout* m_rows;
    Overlay* m_overlay;
    std::optional<SettingsAnchor> m_anchor;
    QPointer<SettingsNavigator> m_navigator;
    std::unique_ptr<SettingsFade> m_highlight;
};

}  // namespace NebrikShared
