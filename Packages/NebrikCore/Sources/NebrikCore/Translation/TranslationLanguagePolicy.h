#pragma once
// Every rule by which translation decides about language codes ("en",
// "en-US", "zh_TW", "zh-Hant-HK"): taking a code apart, normalising and
// comparing it, the pair a translation uses once the source is detected, the
// default target and secondary languages, and which offered language answers a
// wanted one. Pure functions over strings: any thread.
//
// A code's language is its first subtag (lower case), its script the first
// later subtag of four characters (Hans), its region the first later subtag of
// two or three (US, 419); "_" counts as "-". No script is ever inferred from a
// region: zh-TW normalises to zh.
#include <QHashFunctions>
#include <QString>
#include <QStringList>
#include <optional>

namespace NebrikCore {

// The languages of one translation; an absent source is left to the engine.
struct TranslationLanguagePair {
    std::optional<QString> source;
    QString target;
    friend bool operator==(const TranslationLanguagePair&, const TranslationLanguagePair&) = default;
};
size_t qHash(const TranslationLanguagePair& pair, size_t seed = 0);

namespace TranslationLanguagePolicy {

struct Components {
    QString language;
    std::optional<QString> script;
    std::optional<QString> region;
    friend bool operator==(const Components&, const Components&) = default;
};

struct TargetAndSecondary {
    QString target;
    std::optional<QString> secondary;
    friend bool operator==(const TargetAndSecondary&, const TargetAndSecondary&) = default;
};

Components components(const QString& code);
// The language, and "-" and the script when there is one.
QString normalized(const QString& code);
// The same language, and the same script where both codes carry one.
bool isSameLanguage(const QString& a, const QString& b);

// (detected, secondary) when the detected language is the target's and a
// secondary of another language is set; else (detected, target). Codes are
// placed as passed.
TranslationLanguagePair resolve(const std::optional<QString>& detected, const QString& target,
                                const std::optional<QString>& secondary);
// The explicit target; the source left out when it is the target's language.
TranslationLanguagePair resolveExplicit(const std::optional<QString>& detected, const QString& explicitTarget);
// Whether the translation would be into the source's own language.
bool isIdentity(const std::optional<QString>& detected, const QString& target);

// The offered code (as spelt in the list) that answers the wanted one: the
// same normalised form; for Chinese without a script, Traditional for TW, HK
// and MO and Simplified otherwise; else the same language.
std::optional<QString> offeredLanguage(const QString& wanted, const QStringList& offered);
// The offered match of the first preferred language that has one; else the
// interface language's own default.
QString defaultTarget(const QStringList& preferredLanguages, const QStringList& offered, const QString& appLanguage);
// "zh" becomes "zh-Hans"; every other code stays.
QString defaultTarget(const QString& appLanguage);
// The offered match of the first preferred language other than the target's;
// else English when offered and the target is not English.
std::optional<QString> defaultSecondary(const QString& target, const QStringList& preferredLanguages,
                                        const QStringList& offered);
// The user makes a language the default target: the target becomes its
// normalised form, and the old target becomes the secondary when the secondary
// was the new target's language.
TargetAndSecondary promotingTarget(const QString& code, const QString& target, const std::optional<QString>& secondary);

}  // namespace TranslationLanguagePolicy

}  // namespace NebrikCore
