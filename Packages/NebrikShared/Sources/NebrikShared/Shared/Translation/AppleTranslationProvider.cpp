#include "NebrikShared/Shared/Translation/AppleTranslationProvider.h"

#include "NebrikCore/Translation/TranslationLanguagePolicy.h"
#include "NebrikShared/Shared/Localization/LanguageDisplayName.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/Translation/AppleTranslationHost.h"
#include "NebrikShared/Shared/Translation/AppleTranslationPacks.h"
#include "NebrikShared/Shared/Translation/TranslationDiagnostics.h"
#include "Platform/Text/UnicodeText.h"
#include "Platform/Translation/OnDeviceTranslationEngine.h"

namespace NebrikShared {

namespace {

using NebrikCore::TranslationError;
using NebrikCore::TranslationFailure;
using NebrikCore::TranslationRequest;
using NebrikCore::TranslationResult;
namespace Engine = Platform::OnDeviceTranslationEngine;

[[noreturn]] void fail(TranslationError::Case error)
{
    throw TranslationFailure(TranslationError{std::move(error)});
}

}  // namespace

AppleTranslationProvider::AppleTranslationProvider(AppleTranslationHost& host, Detector detector,
                                                   bool allowsDownloadPrompt)
    : m_host(host), m_detector(std::move(detector)), m_allowsDownloadPrompt(allowsDownloadPrompt)
{}

QString AppleTranslationProvider::id() const
{
    return QStringLiteral("apple");
}

QString AppleTranslationProvider::displayName() const
{
    return L(QStringLiteral("translate.kind.apple"));
}

QList<TranslationResult> AppleTranslationProvider::translate(const QList<TranslationRequest>& requests,
                                                             const std::optional<QString>& source,
                                                             const QString& target, std::stop_token cancel)
{
    QStringList kept;
    for (const TranslationRequest& request : requests) {
        if (!Platform::UnicodeText::isBlank(request.text))
            kept.append(request.text);
    }
    if (kept.isEmpty())
        fail(TranslationError::NothingToTranslate{});

    std::optional<QString> from = source;
    if (!from) {
        TranslationDiagnostics::stage(QStringLiteral("apple.packStatus"),
                                      QStringLiteral("skipped — source unknown, engine will detect"));
        const std::optional<QString> detected = m_detector ? m_detector(kept.join(QLatin1Char('\n'))) : std::nullopt;
        if (!detected)
            fail(TranslationError::LanguageUndetermined{});
        from = NebrikCore::TranslationLanguagePolicy::normalized(*detected);
        // Already in the target: a target is to be chosen, not a pair that
        // no engine has.
        if (NebrikCore::TranslationLanguagePolicy::isSameLanguage(*from, target))
            fail(TranslationError::TargetUndecided{*from});
    }

    // Only a listed mode ever reaches apertium: stored codes such as
    // "-d/some/folder" or "../x" match none and end here.
    const double asked = TranslationDiagnostics::currentRunSeconds();
    const std::optional<QString> mode = Engine::mode(*from, target);
    const AppleTranslationPacks::Status status =
        mode ? AppleTranslationPacks::Status::installed
             : (Engine::package(*from, target) ? AppleTranslationPacks::Status::downloadable
                                               : AppleTranslationPacks::Status::unsupported);
    if (source)
        TranslationDiagnostics::stage(QStringLiteral("apple.packStatus"),
                                      QStringLiteral("%1 (%2ms)")
                                          .arg(AppleTranslationPacks::logName(status))
                                          .arg((TranslationDiagnostics::currentRunSeconds() - asked) * 1000, 0, 'f',
                                               0));
    if (status == AppleTranslationPacks::Status::downloadable)
        fail(TranslationError::LanguagePackMissing{from, target});
    if (!mode)
        fail(TranslationError::UnsupportedPair{from, target});

    QStringList texts;
    texts.reserve(requests.size());
    for (const TranslationRequest& request : requests)
        texts.append(request.text);
    const Engine::BatchOutcome outcome = m_host.translate(
        *mode, kept.size(), [&](std::stop_token stop) { return Engine::translate(*mode, texts, std::move(stop)); },
        cancel);
    switch (outcome.end) {
    case Engine::BatchOutcome::End::cancelled: fail(TranslationError::Cancelled{});
    case Engine::BatchOutcome::End::failed:
        fail(TranslationError::Provider{L(QStringLiteral("translate.error.apertiumFailed"),
                                          LanguageDisplayName::pair(from, target), outcome.failure)});
    case Engine::BatchOutcome::End::translated: break;
    }

    // Blank segments come back as they are, with the languages as given.
    const QString sourceLanguage = NebrikCore::TranslationLanguagePolicy::normalized(*from);
    const QString targetLanguage = NebrikCore::TranslationLanguagePolicy::normalized(target);
    QList<TranslationResult> results;
    results.reserve(requests.size());
    for (qsizetype i = 0; i < requests.size(); ++i) {
        const TranslationRequest& request = requests[i];
        if (Platform::UnicodeText::isBlank(request.text))
            results.append({request.id, request.text, request.text, source, target});
        else
            results.append({request.id, request.text, outcome.translations.value(i), sourceLanguage, targetLanguage});
    }
    return results;
}

}  // namespace NebrikShared
