#include "Platform/Translation/ApertiumModes.h"

namespace Platform::ApertiumModes {

const QList<LanguageSpelling>& codeTable()
{
    // ISO 639-1 and 639-3 spellings of the languages of the distribution's
    // pair packages and of the offered languages.
    static const QList<LanguageSpelling> table = {
        {"en", "en", "eng"}, {"es", "es", "spa"}, {"fr", "fr", "fra"}, {"it", "it", "ita"}, {"pt", "pt", "por"},
        {"ca", "ca", "cat"}, {"gl", "gl", "glg"}, {"ru", "ru", "rus"}, {"uk", "uk", "ukr"}, {"nl", "nl", "nld"},
        {"pl", "pl", "pol"}, {"id", "id", "ind"}, {"hi", "hi", "hin"}, {"de", "de", "deu"}, {"ar", "ar", "ara"},
        {"tr", "tr", "tur"}, {"ja", "ja", "jpn"}, {"ko", "ko", "kor"}, {"zh", "zh", "zho"}, {"th", "th", "tha"},
        {"vi", "vi", "vie"}, {"ro", "ro", "ron"}, {"eu", "eu", "eus"}, {"oc", "oc", "oci"}, {"eo", "eo", "epo"},
        {"af", "af", "afr"}, {"ms", "ms", "zlm"}, {"be", "be", "bel"}, {"sv", "sv", "swe"}, {"da", "da", "dan"},
        {"is", "is", "isl"}, {"mk", "mk", "mkd"}, {"bg", "bg", "bul"}, {"sl", "sl", "slv"}, {"ur", "ur", "urd"},
    };
    return table;
}

std::optional<QString> codeForSpelling(const QString& spelling)
{
    for (const LanguageSpelling& row : codeTable()) {
        if (spelling == row.twoLetter || spelling == row.threeLetter)
            return row.code;
    }
    return std::nullopt;
}

QString languageOf(const QString& code)
{
    QString language = code.section(QLatin1Char('-'), 0, 0).section(QLatin1Char('_'), 0, 0);
    return language.toLower();
}

std::optional<Direction> direction(const QString& modeName)
{
    const QStringList halves = modeName.split(QLatin1Char('-'));
    if (halves.size() != 2)
        return std::nullopt;
    // A variant carries "_" and more after its language; codeForSpelling
    // knows no such spelling, so it falls out here.
    const std::optional<QString> source = codeForSpelling(halves[0]);
    const std::optional<QString> target = codeForSpelling(halves[1]);
    if (!source || !target)
        return std::nullopt;
    return Direction{*source, *target};
}

std::optional<QString> modeFor(const QStringList& modes, const QString& source, const QString& target)
{
    const Direction wanted{languageOf(source), languageOf(target)};
    for (const QString& mode : modes) {
        if (direction(mode) == wanted && isPlainModeName(mode))
            return mode;
    }
    return std::nullopt;
}

QStringList reachableTargets(const QStringList& modes, const QStringList& offered)
{
    QStringList reached;
    for (const QString& mode : modes)
        if (const std::optional<Direction> found = direction(mode); found && isPlainModeName(mode))
            reached.append(found->target);
    QStringList targets;
    for (const QString& code : offered)
        if (reached.contains(languageOf(code)))
            targets.append(code);
    return targets;
}

bool isPlainModeName(const QString& name)
{
    if (name.isEmpty() || name.startsWith(QLatin1Char('-')))
        return false;
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        const bool plain =
            (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_' || u == '-';
        if (!plain)
            return false;
    }
    return true;
}

}  // namespace Platform::ApertiumModes
