#pragma once
// A group of a settings page: an optional heading, a rounded card holding rows,
// an optional footnote. A group with an anchor is where deep links land: the
// page scrolls it to the middle, and the card lights up with an accent outline
// and tint while the navigator flashes that anchor.
#include "NebrikShared/Shared/Settings/SettingsNavigation.h"

#include <QList>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

class QVBoxLayout;

namespace NebrikShared {

class SettingsFade;
class SettingsLabel;
class SettingsNavigator;

class SettingsSectionHeader : public QWidget {
    Q_OBJECT
public:
    explicit SettingsSectionHeader(const QString& title, QWidget* parent = nullptr);
    SettingsLabel* label() const { return m_label; }

private:
    SettingsLabel* m_label;
};

// The card alone: the rows one under the other with no spacing of their own, on
// the control background, with a fine border drawn over them.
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

class SettingsGroup : public QWidget {
    Q_OBJECT
public:
    struct Options {
        std::optional<QString> header;
        std::optional<QString> footer;
        std::optional<SettingsAnchor> anchor;
    };

    // The rows go into the card in order; the caller puts a SettingsRowDivider
    // between each two. The navigator is needed only with an anchor.
    SettingsGroup(const Options& options, const QList<QWidget*>& rows, SettingsNavigator* navigator = nullptr,
                  QWidget* parent = nullptr);

    const std::optional<SettingsAnchor>& anchor() const { return m_anchor; }
    SettingsGroupCard* card() const { return m_card; }
    SettingsSectionHeader* header() const { return m_header; }
    SettingsLabel* footer() const { return m_footer; }

    // The group of a page that carries the anchor, if any.
    static SettingsGroup* find(QWidget* page, SettingsAnchor anchor);

private:
    std::optional<SettingsAnchor> m_anchor;
    SettingsSectionHeader* m_header = nullptr;
    SettingsGroupCard* m_card;
    SettingsLabel* m_footer = nullptr;
};

}  // namespace NebrikShared
