#include "NebrikShared/Shared/Settings/SettingsSearchSupport.h"

#include "NebrikShared/Shared/Localization/Localization.h"
#include "Platform/Text/UnicodeText.h"

#include <algorithm>

namespace NebrikShared {

namespace Text = Platform::UnicodeText;

namespace {

QString haystackOf(const QString& title, const QString& middle, const QString& keywords)
{
    return Text::lowercased(QString(title + QLatin1Char(' ') + middle + QLatin1Char(' ') + keywords));
}

// Whether `needle` occurs in `text` starting and ending between two
// user-perceived characters: a base letter does not match the same letter
// with a combining mark that has no precomposed form.
bool containsWhole(const QString& text, const QList<qsizetype>& boundaries, const QString& needle)
{
    for (qsizetype from = text.indexOf(needle); from >= 0; from = text.indexOf(needle, from + 1)) {
        const qsizetype to = from + needle.size();
        if (std::binary_search(boundaries.begin(), boundaries.end(), from) &&
            std::binary_search(boundaries.begin(), boundaries.end(), to))
            return true;
    }
    return false;
}

}  // namespace

SettingsSearchEntry SettingsSearchEntry::fromKeys(const QString& titleKey, const QStringList& extraKeys,
                                                  const QString& keywords, const SettingsTarget& target)
{
    const QString title = L(titleKey);
    QStringList extras;
    for (const QString& key : extraKeys)
        extras.append(L(key));
    return {QUuid::createUuid(), title, haystackOf(title, extras.join(QLatin1Char(' ')), keywords), target};
}

SettingsSearchEntry SettingsSearchEntry::fromTitle(const QString& title, const QString& keywords,
                                                   const SettingsTarget& target)
{
    return {QUuid::createUuid(), title, Text::lowercased(QString(title + QLatin1Char(' ') + keywords)), target};
}

namespace SettingsSearchMatching {

QStringList tokens(const QString& query)
{
    const QString lower = Text::nfc(Text::lowercased(query));
    QStringList words;
    QString word;
    for (qsizetype i = 0; i < lower.size();) {
        const char32_t c = lower.at(i).isHighSurrogate() && i + 1 < lower.size()
                               ? QChar::surrogateToUcs4(lower.at(i), lower.at(i + 1))
                               : char32_t(lower.at(i).unicode());
        const qsizetype width = c > 0xFFFF ? 2 : 1;
        if (Text::isWhitespaceOrNewline(c)) {
            if (!word.isEmpty())
                words.append(std::exchange(word, QString()));
        } else {
            word.append(lower.mid(i, width));
        }
        i += width;
    }
    if (!word.isEmpty())
        words.append(word);
    return words;
}

QList<SettingsSearchEntry> matches(const QString& query, const QList<SettingsSearchEntry>& entries)
{
    const QStringList words = tokens(query);
    if (words.isEmpty() || entries.isEmpty())
        return {};
    QList<SettingsSearchEntry> found;
    for (const SettingsSearchEntry& entry : entries) {
        const QString text = Text::nfc(entry.haystack);
        const QList<qsizetype> boundaries = Text::graphemeBoundaries(text);
        if (std::all_of(words.begin(), words.end(),
                        [&](const QString& word) { return containsWhole(text, boundaries, word); }))
            found.append(entry);
    }
    return found;
}

QString breadcrumb(const SettingsTarget& target)
{
    QStringList parts{L(titleKey(target.section))};
    if (target.clipboardSubTab)
        parts.append(L(titleKey(*target.clipboardSubTab)));
    if (target.translationSubTab)
        parts.append(L(titleKey(*target.translationSubTab)));
    return parts.join(QStringLiteral(" \u203A "));
}

}  // namespace SettingsSearchMatching

}  // namespace NebrikShared
