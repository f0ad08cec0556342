#pragma once
// One entry of the user's ordered list of translation engines, and what reading
// that list needs of the list as a whole: dropping repeats, keeping exactly one
// on-device entry, putting an old single choice first, and picking the entry
// to use.
//
// JSON: an object with exactly the keys "id", "name", "kind", "endpoint",
// "model", "deepLUsesFreeAPI" and "keychainAccount", all required; "kind" holds
// the kind's raw value, matched exactly.
#include "NebrikCore/RawEnum.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

namespace NebrikCore {

struct TranslationProviderConfiguration {
    enum class Kind : std::uint8_t { appleOnDevice, openAICompatible, anthropic, deepL };
    friend RawTexts<u"appleOnDevice", u"openAICompatible", u"anthropic", u"deepL"> rawValues(Kind);

    // The localisation key of a kind's title.
    static QString titleKey(Kind kind);
    // Whether engines of the kind need an API key, and an endpoint and a model.
    static bool needsKey(Kind kind) { return kind != Kind::appleOnDevice; }
    static bool needsEndpointAndModel(Kind kind) { return kind == Kind::openAICompatible || kind == Kind::anthropic; }

    static inline const QString appleID = QStringLiteral("apple");
    // The built-in on-device engine: id and account "apple", nothing else set.
    static const TranslationProviderConfiguration& apple();

    QString id;
    // The user's name for the engine; empty shows the kind's title.
    QString name;
    Kind kind = Kind::appleOnDevice;
    QString endpoint;
    QString model;
    bool deepLUsesFreeAPI = true;
    // Where the engine's API key is kept.
    QString keychainAccount;

    bool isAppleOnDevice() const { return kind == Kind::appleOnDevice; }
    // Whether the entry has what its kind needs apart from the key: an endpoint
    // and a model (neither blank) for the two chat kinds, nothing for the others.
    bool isComplete() const;
    // The name trimmed when that leaves anything, else the localised kind title.
    QString displayName(const std::function<QString(const QString&)>& localized) const;

    friend bool operator==(const TranslationProviderConfiguration&, const TranslationProviderConfiguration&) = default;

    QJsonObject toJson() const;
    // Throws Platform::Json::DecodingError.
    static TranslationProviderConfiguration fromJson(const QJsonValue& value);
};

namespace TranslationProviderList {

using Configuration = TranslationProviderConfiguration;

// Keyed by "apple" for every on-device entry and by the id otherwise, the first
// entry of each key stays; the "apple" entry becomes the canonical on-device
// entry, which is put first when there was none.
QList<Configuration> normalized(const QList<Configuration>& list);
// The first entry with the selected id moved to the front; unchanged without
// an id or an entry that has it.
QList<Configuration> applyingLegacyDefault(const QList<Configuration>& list, const std::optional<QString>& selected);
// The first entry with the selected id, else the first entry, else (empty list)
// the canonical on-device entry.
Configuration resolve(const std::optional<QString>& selected, const QList<Configuration>& list);
// The entry at `from` moved so that it ends at `to`, clamped into the list; a
// `from` outside the list changes nothing.
QList<Configuration> moved(const QList<Configuration>& list, qsizetype from, qsizetype to);
// `stem` itself when no entry has it as its id, else stem-2, stem-3, ... the
// first that none has. Entries made from a template pass its raw value.
QString freshID(const QString& stem, const QList<Configuration>& existing);

}  // namespace TranslationProviderList

}  // namespace NebrikCore
