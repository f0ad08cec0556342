#include "NebrikShared/Shared/Settings/UI/SettingsSearchResults.h"

#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/Settings/SettingsFade.h"
#include "NebrikShared/Shared/Settings/SettingsPrimitives.h"
#include "NebrikShared/Shared/Settings/UI/SettingsLabel.h"
#include "NebrikShared/Shared/Settings/UI/SettingsSearchResultRow.h"
#include "NebrikShared/Shared/UI/SemanticColors.h"

#include <QBoxLayout>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>

namespace NebrikShared {

SettingsSearchResults::SettingsSearchResults(QList<SettingsSearchEntry> entries,
                                             std::function<void(const SettingsTarget&)> onNavigate,
                                             Platform::Scheduler& scheduler, QWidget* parent)
    : QScrollArea(parent), m_entries(std::move(entries)), m_onNavigate(std::move(onNavigate)), m_scheduler(scheduler)
{
    setObjectName(QStringLiteral("settingsSearchResults"));
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(12, 12, 12, 12);
    m_column->setSpacing(2);
    setWidget(content);
    content->setAutoFillBackground(false);
    rebuild();
}

void SettingsSearchResults::setQuery(const QString& query)
{
    if (query == m_query)
        return;
    m_query = query;
    rebuild();
}

void SettingsSearchResults::setEntries(QList<SettingsSearchEntry> entries)
{
    m_entries = std::move(entries);
    rebuild();
}

QList<SettingsSearchResultRow*> SettingsSearchResults::rows() const
{
    return widget()->findChildren<SettingsSearchResultRow*>(Qt::FindDirectChildrenOnly);
}

void SettingsSearchResults::rebuild()
{
    // A row may be rebuilt away from inside its own click (the caller clears the
    // query): rows go later, not at once.
    while (QLayoutItem* item = m_column->takeAt(0)) {
        if (QWidget* old = item->widget()) {
            old->hide();
            old->setParent(nullptr);
            old->deleteLater();
        }
        delete item;
    }
    m_empty = nullptr;
    const QList<SettingsSearchEntry> found = SettingsSearchMatching::matches(m_query, m_entries);
    if (found.isEmpty()) {
        m_column->addSpacing(60);
        m_empty = new SettingsLabel(L("settings.search.noResults"), SettingsTextStyle::body,
                                    SettingsLabel::Role::secondary, true, widget());
        m_empty->setAlignment(Qt::AlignHCenter);
        m_column->addWidget(m_empty);
    }
    for (const SettingsSearchEntry& entry : found) {
        auto* row = new SettingsSearchResultRow(entry, m_scheduler, widget());
        connect(row, &QAbstractButton::clicked, this, [this, target = entry.target] {
            if (m_onNavigate)
                m_onNavigate(target);
        });
        m_column->addWidget(row);
    }
    m_column->addStretch(1);
}

}  // namespace NebrikShared
