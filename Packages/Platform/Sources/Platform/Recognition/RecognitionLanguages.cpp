#include "Platform/Recognition/RecognitionLanguages.h"

#include <QRegularExpression>

namespace Platform::RecognitionLanguages {

namespace {

struct Entry {
    const char* code;      // the code offered
    const char* language;  // its language subtag
    const char* data;      // tesseract's data name
};

// The languages offered, in the order offered. Chinese appears twice, once
// per script; the script decides the data below. Cantonese is not offered:
// tesseract has no model of its own for it (a stored Cantonese code still
// reads with the Chinese data of its script).
constexpr Entry kEntries[] = {
    {"en-US", "en", "eng"}, {"fr-FR", "fr", "fra"}, {"it-IT", "it", "ita"},       {"de-DE", "de", "deu"},
    {"es-ES", "es", "spa"}, {"pt-BR", "pt", "por"}, {"zh-Hans", "zh", "chi_sim"}, {"zh-Hant", "zh", "chi_tra"},
    {"ko-KR", "ko", "kor"}, {"ja-JP", "ja", "jpn"}, {"ru-RU", "ru", "rus"},       {"uk-UA", "uk", "ukr"},
    {"th-TH", "th", "tha"}, {"vi-VN", "vi", "vie"}, {"ar-SA", "ar", "ara"},       {"ars-SA", "ars", "ara"},
    {"tr-TR", "tr", "tur"}, {"id-ID", "id", "ind"}, {"cs-CZ", "cs", "ces"},       {"da-DK", "da", "dan"},
    {"nl-NL", "nl", "nld"}, {"no-NO", "no", "nor"}, {"nn-NO", "nn", "nor"},       {"nb-NO", "nb", "nor"},
    {"ms-MY", "ms", "msa"}, {"pl-PL", "pl", "pol"}, {"ro-RO", "ro", "ron"},       {"sv-SE", "sv", "swe"},
};

struct Subtags {
    QString language;
    QString script;
    QString region;
};

std::optional<Subtags> parse(const QString& code)
{
    static const QRegularExpression separator(QStringLiteral("[-_]"));
    const QStringList parts = code.split(separator);
    if (parts.isEmpty() || parts.first().isEmpty())
        return std::nullopt;
    Subtags subtags;
    subtags.language = parts.first().toLower();
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QString& part = parts[i];
        if (part.size() == 4 && subtags.script.isEmpty() && subtags.region.isEmpty())
            subtags.script = part.left(1).toUpper() + part.mid(1).toLower();
        else if ((part.size() == 2 || part.size() == 3) && subtags.region.isEmpty())
            subtags.region = part.toUpper();
    }
    return subtags;
}

bool isTraditionalChinese(const Subtags& subtags)
{
    if (subtags.script == QLatin1String("Hant"))
        return true;
    if (subtags.script == QLatin1String("Hans"))
        return false;
    // Without a script, the regions that write traditional characters.
    return subtags.region == QLatin1String("TW") || subtags.region == QLatin1String("HK") ||
           subtags.region == QLatin1String("MO");
}

}  // namespace

std::optional<QString> dataName(const QString& code)
{
    const auto subtags = parse(code);
    if (!subtags)
        return std::nullopt;
    if (subtags->language == QLatin1String("zh") || subtags->language == QLatin1String("yue"))
        return isTraditionalChinese(*subtags) ? QStringLiteral("chi_tra") : QStringLiteral("chi_sim");
    for (const Entry& entry : kEntries) {
        if (subtags->language == QLatin1String(entry.language))
            return QString::fromLatin1(entry.data);
    }
    return std::nullopt;
}

std::optional<QString> offeredCode(const QString& code)
{
    const std::optional<QString> data = dataName(code);
    if (!data)
        return std::nullopt;
    for (const Entry& entry : kEntries) {
        if (QLatin1String(entry.data) == *data)
            return QString::fromLatin1(entry.code);
    }
    return std::nullopt;
}

QString packageName(const QString& dataName)
{
    return QStringLiteral("tesseract-ocr-") + dataName.toLower().replace(QLatin1Char('_'), QLatin1Char('-'));
}

QStringList offeredCodes()
{
    QStringList codes;
    for (const Entry& entry : kEntries)
        codes.append(QString::fromLatin1(entry.code));
    return codes;
}

Resolution resolve(const QStringList& codes, const QStringList& installedDataNames)
{
    Resolution resolution;
    for (const QString& code : codes) {
        const auto data = dataName(code);
        if (!data || !installedDataNames.contains(*data)) {
            resolution.missingCodes.append(code);
            continue;
        }
        if (!resolution.dataNames.contains(*data))
            resolution.dataNames.append(*data);
    }
    return resolution;
}

}  // namespace Platform::RecognitionLanguages
