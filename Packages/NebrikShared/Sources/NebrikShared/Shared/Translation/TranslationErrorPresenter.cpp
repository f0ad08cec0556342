#include "NebrikShared/Shared/Translation/TranslationErrorPresenter.h"

#include "NebrikShared/Shared/Localization/LanguageDisplayName.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/Translation/TranslationAvailability.h"
#include "NebrikShared/Shared/Translation/TranslationDiagnostics.h"
#include "Platform/Text/PrintableText.h"

#include <optional>
#include <type_traits>
#include <variant>

namespace NebrikShared::TranslationErrorPresenter {

namespace {

using Error = NebrikCore::TranslationError;

QString name(const QString& code)
{
    return LanguageDisplayName::of(code);
}

QString name(const std::optional<QString>& code)
{
    return code ? name(*code) : QStringLiteral("?");
}

// What a person reads: no key in full (the log's redaction), no control
// character acting, at most a few lines of a card.
QString safe(const QString& text)
{
    return Platform::PrintableText::shown(TranslationDiagnostics::redacted(text), longestMessage);
}

}  // namespace

QString message(const Error& error)
{
    return safe(std::visit(
        [](const auto& value) -> QString {
            using Case = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<Case, Error::LanguagePackMissing>)
                return L(QStringLiteral("translate.error.packMissing"), {name(value.source), name(value.target)});
            else if constexpr (std::is_same_v<Case, Error::UnsupportedPair>)
                return L(QStringLiteral("translate.error.unsupportedPair"), {name(value.source), name(value.target)});
            else if constexpr (std::is_same_v<Case, Error::TargetUndecided>)
                return L(QStringLiteral("translate.error.targetUndecided"), {name(value.detected)});
            else if constexpr (std::is_same_v<Case, Error::Network>)
                return L(QStringLiteral("translate.error.network"), {value.description});
            else if constexpr (std::is_same_v<Case, Error::Provider>)
                return value.message;
            else if constexpr (std::is_same_v<Case, Error::Unavailable>)
                return L(TranslationAvailability::unavailableReasonKey());
            else if constexpr (std::is_same_v<Case, Error::LanguageUndetermined>)
                return L(QStringLiteral("translate.error.undetermined"));
            else if constexpr (std::is_same_v<Case, Error::NothingToTranslate>)
                return L(QStringLiteral("translate.error.noText"));
            else if constexpr (std::is_same_v<Case, Error::MissingCredentials>)
                return L(QStringLiteral("translate.unavailable.needsKey"));
            else
                return L(QStringLiteral("translate.error.cancelled"));
        },
        error.value));
}

QString message(const std::exception& error)
{
    if (const auto* failure = dynamic_cast<const NebrikCore::TranslationFailure*>(&error))
        return message(failure->error());
    return safe(QString::fromUtf8(error.what()));
}

}  // namespace NebrikShared::TranslationErrorPresenter
