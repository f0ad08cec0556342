#include "NebrikShared/Capture/Translation/Settings/TranslationHistoryModel.h"

#include "NebrikShared/Shared/Localization/LanguageDisplayName.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/Translation/TranslationDiagnostics.h"
#include "NebrikShared/Shared/Translation/TranslationPreferences.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Platform/Text/UnicodeText.h"

#include <QLocale>
#include <QPointer>
#include <QRegularExpression>
#include <QStringList>

namespace NebrikShared {

namespace Preferences = TranslationPreferences;
namespace Pruning = NebrikCore::TranslationHistoryPruning;

namespace {

const QString separator = QStringLiteral(" \u00B7 ");

}  // namespace

TranslationHistoryModel::TranslationHistoryModel(TranslationHistoryServices services, Platform::Scheduler& clock,
                                                 QObject* parent)
    : QAbstractListModel(parent), m_services(std::move(services)), m_clock(clock)
{}

void TranslationHistoryModel::load()
{
    beginResetModel();
    m_all = m_services.entries ? m_services.entries(Preferences::historyDays()) : QList<Entry>();
    m_searchTexts.clear();
    m_searchTexts.reserve(m_all.size());
    for (const Entry& entry : std::as_const(m_all))
        m_searchTexts.append(Pruning::searchText(entry));
    m_visible = Pruning::filter(m_all, m_searchTexts, m_query);
    endResetModel();
    Q_EMIT changed();
}

void TranslationHistoryModel::setQuery(const QString& query)
{
    if (query == m_query)
        return;
    m_query = query;
    refilter();
}

void TranslationHistoryModel::refilter()
{
    beginResetModel();
    m_visible = Pruning::filter(m_all, m_searchTexts, m_query);
    endResetModel();
    Q_EMIT changed();
}

int TranslationHistoryModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_visible.size());
}

QVariant TranslationHistoryModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_visible.size())
        return {};
    const Entry& entry = m_visible.at(index.row());
    switch (role) {
    case Qt::DisplayRole: return entry.source;
    case Qt::ToolTipRole: return meta(entry);
    default: return {};
    }
}

QString TranslationHistoryModel::subtitle() const
{
    if (!Preferences::historyEnabled())
        return L(QStringLiteral("translate.history.off"));
    if (m_all.isEmpty())
        return L(QStringLiteral("translate.history.desc"));
    return countText(m_all.size(), std::count_if(m_all.begin(), m_all.end(), [](const Entry& e) { return e.isWord; })) +
           separator + retentionText(Preferences::historyDays());
}

QString TranslationHistoryModel::countText(qint64 entries, qint64 words)
{
    const QString translations = LPlural(QStringLiteral("translate.history.entries"), entries);
    if (words == 0)
        return translations;
    return L(QStringLiteral("translate.history.count"), translations,
             LPlural(QStringLiteral("translate.history.wordEntries"), words));
}

QString TranslationHistoryModel::retentionText(qint64 days)
{
    return days != 0 ? LPlural(QStringLiteral("translate.history.window"), days) : L(QStringLiteral("history.forever"));
}

QString TranslationHistoryModel::rowText(const QString& text)
{
    // A text's lines side by side, one space between them: the row has no
    // room for their breaks, and without a space two words would run together.
    static const QRegularExpression breaks(QStringLiteral("[\\r\\n\\x{2028}\\x{2029}\\x{85}]+"));
    QStringList lines;
    for (const QString& line : text.split(breaks, Qt::SkipEmptyParts)) {
        const QString trimmed = Platform::UnicodeText::trimmed(line);
        if (!trimmed.isEmpty())
            lines.append(trimmed);
    }
    return lines.join(QLatin1Char(' '));
}

TranslationHistoryModel::Placeholder TranslationHistoryModel::placeholder() const
{
    if (m_all.isEmpty())
        return Preferences::historyEnabled() ? Placeholder::empty : Placeholder::off;
    return m_visible.isEmpty() ? Placeholder::noMatches : Placeholder::none;
}

QString TranslationHistoryModel::placeholderKey(Placeholder placeholder)
{
    switch (placeholder) {
    case Placeholder::empty: return QStringLiteral("translate.history.empty");
    case Placeholder::off: return QStringLiteral("translate.history.off");
    case Placeholder::noMatches: return QStringLiteral("translate.history.noMatches");
    case Placeholder::none: break;
    }
    return {};
}

QString TranslationHistoryModel::meta(const Entry& entry)
{
    return LanguageDisplayName::pair(entry.sourceLanguage, entry.targetLanguage) + separator + entry.engine +
           separator + timestamp(entry.createdAt);
}

QString TranslationHistoryModel::timestamp(const QDateTime& date)
{
    const QLocale locale(LanguageDisplayName::uiLocale());
    return locale.toString(date.toLocalTime(), QLocale::ShortFormat);
}

void TranslationHistoryModel::remove(const QString& id)
{
    beginResetModel();
    for (qsizetype i = m_all.size() - 1; i >= 0; --i) {
        if (m_all.at(i).id == id) {
            m_all.removeAt(i);
            if (i < m_searchTexts.size())
                m_searchTexts.removeAt(i);
        }
    }
    m_visible.removeIf([&](const Entry& e) { return e.id == id; });
    endResetModel();
    m_message.clear();
    Q_EMIT changed();
    if (m_services.remove && !m_services.remove(id))
        storeFailed(QStringLiteral("delete"));
}

void TranslationHistoryModel::clearAll()
{
    beginResetModel();
    m_all.clear();
    m_searchTexts.clear();
    m_visible.clear();
    endResetModel();
    m_message.clear();
    Q_EMIT changed();
    if (m_services.removeAll && !m_services.removeAll())
        storeFailed(QStringLiteral("clear"));
}

void TranslationHistoryModel::storeFailed(const QString& what)
{
    // The text is still on disk: show what the store holds, and say why.
    TranslationDiagnostics::warn(QStringLiteral("history ") + what +
                                 QStringLiteral(" failed: the file could not be rewritten"));
    load();
    m_message = L(QStringLiteral("translate.history.writeFailed"));
    Q_EMIT changed();
}

void TranslationHistoryModel::copy(const Entry& entry, const QString& text)
{
    if (m_services.copy)
        m_services.copy(text);
    m_copiedID = entry.id;
    Q_EMIT changed();
    // Each copy clears the mark 1.2 s later, whatever came since.
    QPointer<TranslationHistoryModel> self(this);
    m_clock.after(copiedSeconds, [self] {
        if (!self)
            return;
        self->m_copiedID.reset();
        Q_EMIT self->changed();
    });
}

void TranslationHistoryModel::openCard(const Entry& entry) const
{
    if (m_services.openCard)
        m_services.openCard(entry);
}

}  // namespace NebrikShared
