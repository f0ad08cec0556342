#pragma once
// The presets offered when the user adds a translation engine. Their raw values
// are also the ids (and, numbered, the id stems) of the entries made from them,
// which users' settings files hold: they never change.
#include "NebrikCore/RawEnum.h"
#include "NebrikCore/Translation/TranslationProviderConfiguration.h"

#include <QString>
#include <cstdint>
#include <optional>

namespace NebrikCore {

enum class TranslationProviderTemplate : std::uint8_t { openAI, deepSeek, claude, deepL, customOpenAICompatible };
RawTexts<u"openAI", u"deepSeek", u"claude", u"deepL", u"customOpenAICompatible"> rawValues(TranslationProviderTemplate);

namespace ProviderTemplate {

// The public base addresses of the three chat services; the engine appends the
// operation's path.
inline const QString openAIBaseURL = QStringLiteral("https://api.openai.com/v1");
inline const QString deepSeekBaseURL = QStringLiteral("https://api.deepseek.com/v1");
inline const QString anthropicBaseURL = QStringLiteral("https://api.anthropic.com/v1");

// The product name the preset is listed under and a new entry is named; empty
// for the custom preset, which is listed under its title key instead.
QString displayName(TranslationProviderTemplate preset);
std::optional<QString> titleKey(TranslationProviderTemplate preset);
TranslationProviderConfiguration::Kind kind(TranslationProviderTemplate preset);
QString endpoint(TranslationProviderTemplate preset);
QString model(TranslationProviderTemplate preset);

// A new entry from the preset: named after it, its kind, endpoint and model,
// the free DeepL address, and its key kept under its id.
TranslationProviderConfiguration configuration(TranslationProviderTemplate preset, const QString& id);

}  // namespace ProviderTemplate

}  // namespace NebrikCore

namespace NebrikCore::TranslationProviderList {

// An id for a new entry made from the preset: its raw value, numbered when taken.
inline QString freshID(TranslationProviderTemplate preset, const QList<TranslationProviderConfiguration>& existing)
{
    return freshID(toRaw(preset), existing);
}

}  // namespace NebrikCore::TranslationProviderList
