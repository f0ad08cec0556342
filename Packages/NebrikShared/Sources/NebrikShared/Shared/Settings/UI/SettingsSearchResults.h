#pragma once
// The result list of the settings search: it matches the query against a
// catalogue each time either changes and calls back with the target of the row
// the person presses; it leaves the query alone.
#include "NebrikShared/Shared/Settings/SettingsSearchSupport.h"
#include "NebrikShared/Shared/Settings/UI/SettingsSearchResultRow.h"

#include <QList>
#include <QScrollArea>
#include <QWidget>
#include <functional>

class QVBoxLayout;

namespace NebrikShared {

class SettingsLabel;

class SettingsSearchResults : public QScrollArea {
    Q_OBJECT
public:
    // The rows' hover fades run on `scheduler`'s clock.
    SettingsSearchResults(QList<SettingsSearchEntry> entries, std::function<void(const SettingsTarget&)> onNavigate,
                          Platform::Scheduler& scheduler, QWidget* parent = nullptr);

    void setQuery(const QString& query);
    void setEntries(QList<SettingsSearchEntry> entries);
    const QString& query() const { return m_query; }
    QList<SettingsSearchResultRow*> rows() const;
    // The no-results text while it shows.
    SettingsLabel* emptyText() const { return m_empty; }

private:
    void rebuild();

    QList<SettingsSearchEntry> m_entries;
    std::function<void(const SettingsTarget&)> m_onNavigate;
    Platform::Scheduler& m_scheduler;
    QString m_query;
    QVBoxLayout* m_column;
    SettingsLabel* m_empty = nullptr;
};

}  // namespace NebrikShared
