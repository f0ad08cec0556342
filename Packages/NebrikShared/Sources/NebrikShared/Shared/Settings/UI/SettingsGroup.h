#pragma once
// A group of a settings page: an optional heading, a rounded card holding rows,
// an optional footnote. A group with an anchor is where deep links land: the
// page scrolls it to the middle, and the card lights up with an accent outline
// and tint while the navigator flashes that anchor.
#include "NebrikShared/Shared/Settings/SettingsNavigation.h"
#include "NebrikShared/Shared/Settings/UI/SettingsGroupCard.h"
#include "NebrikShared/Shared/Settings/UI/SettingsSectionHeader.h"

#include <QList>
#include <QWidget>
#include <optional>

namespace NebrikShared {

class SettingsLabel;
class SettingsNavigator;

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
