#include "NebrikCore/Translation/TranslationProviderTemplate.h"

namespace NebrikCore::ProviderTemplate {

using Kind = TranslationProviderConfiguration::Kind;
using Template = TranslationProviderTemplate;

QString displayName(Template preset)
{
    switch (preset) {
    case Template::openAI: return QStringLiteral("OpenAI");
    case Template::deepSeek: return QStringLiteral("DeepSeek");
    case Template::claude: return QStringLiteral("Claude");
    case Template::deepL: return QStringLiteral("DeepL");
    case Template::customOpenAICompatible: return QString();
    }
    return QString();
}

std::optional<QString> titleKey(Template preset)
{
    if (preset == Template::customOpenAICompatible)
        return QStringLiteral("translate.provider.custom");
    return std::nullopt;
}

Kind kind(Template preset)
{
    switch (preset) {
    case Template::claude: return Kind::anthropic;
    case Template::deepL: return Kind::deepL;
    case Template::openAI:
    case Template::deepSeek:
    case Template::customOpenAICompatible: return Kind::openAICompatible;
    }
    return Kind::openAICompatible;
}

QString endpoint(Template preset)
{
    switch (preset) {
    case Template::openAI: return openAIBaseURL;
    case Template::deepSeek: return deepSeekBaseURL;
    case Template::claude: return anthropicBaseURL;
    case Template::deepL:
    case Template::customOpenAICompatible: return QString();
    }
    return QString();
}

QString model(Template preset)
{
    switch (preset) {
    case Template::openAI: return QStringLiteral("gpt-4o-mini");
    case Template::deepSeek: return QStringLiteral("deepseek-chat");
    case Template::claude: return QStringLiteral("claude-haiku-4-5-20251001");
    case Template::deepL:
    case Template::customOpenAICompatible: return QString();
    }
    return QString();
}

TranslationProviderConfiguration configuration(Template preset, const QString& id)
{
    return {id, displayName(preset), kind(preset), endpoint(preset), model(preset), true, id};
}

}  // namespace NebrikCore::ProviderTemplate
