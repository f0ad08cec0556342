#include "NebrikShared/Shared/Translation/TranslationConnectionTest.h"

#include "NebrikCore/Translation/TranslationLanguagePolicy.h"
#include "NebrikShared/Shared/Localization/LanguageDisplayName.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/Translation/TranslationDiagnostics.h"
#include "NebrikShared/Shared/Translation/TranslationErrorPresenter.h"
#include "NebrikShared/Shared/Translation/TranslationPreferences.h"
#include "NebrikShared/Shared/Translation/TranslationService.h"
#include "Platform/Concurrency/Scheduler.h"

namespace NebrikShared::TranslationConnectionTest {

namespace {

using NebrikCore::TranslationError;

QString failureMessage(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        return TranslationErrorPresenter::message(error);
    } catch (...) {
        return TranslationService::describe(failure);
    }
}

}  // namespace

const std::map<QString, QString>& samples()
{
    static const std::map<QString, QString> table = {
        {QStringLiteral("en"), QStringLiteral("Good morning. This is a translation test.")},
        {QStringLiteral("zh-Hans"), QStringLiteral("早上好，这是一次翻译测试。")},
        {QStringLiteral("zh-Hant"), QStringLiteral("早安，這是一次翻譯測試。")},
        {QStringLiteral("ja"), QStringLiteral("おはようございます。これは翻訳のテストです。")},
        {QStringLiteral("ko"), QStringLiteral("좋은 아침입니다. 이것은 번역 테스트입니다.")},
    };
    return table;
}

Sample sample(const QString& target)
{
    namespace Policy = NebrikCore::TranslationLanguagePolicy;
    const QString chinese = QStringLiteral("zh-Hans");
    if (Policy::isSameLanguage(target, QStringLiteral("en"))) {
        for (const QString& code : {chinese, QStringLiteral("ja"), QStringLiteral("ko")}) {
            const auto found = samples().find(code);
            if (!Policy::isSameLanguage(code, target) && found != samples().end())
                return {found->second, code};
        }
        return {samples().at(chinese), chinese};
    }
    return {samples().at(QStringLiteral("en")), QStringLiteral("en")};
}

void run(const std::optional<NebrikCore::TranslationProviderConfiguration>& provider, TranslationService& service,
         const TranslationAvailability::EngineSource& engines, std::function<void(const Outcome&)> done)
{
    const QString target = TranslationPreferences::targetLanguage();
    const Sample chosen = sample(target);
    const std::optional<NebrikCore::TranslationProviderConfiguration> configuration =
        provider ? provider : TranslationAvailability::providerForNewTranslation();
    const std::optional<TranslationAvailability::EngineMaker> engine =
        configuration ? engines(*configuration, true) : std::nullopt;
    if (!engine) {
        done(Failure{L(TranslationAvailability::unavailableReasonKey())});
        return;
    }

    const Platform::Scheduler& clock = service.scheduler();
    const std::shared_ptr<TranslationDiagnostics::Run> run =
        TranslationDiagnostics::begin(QStringLiteral("settings.test"), clock);
    run->stage(QStringLiteral("test.start"),
               QStringLiteral("%1\u2192%2 via %3 [%4]").arg(chosen.source, target, configuration->id, engine->id));
    const TranslationDiagnostics::CurrentRunBinding binding(run);
    const double started = clock.uptime();
    service.withTimeout(
        TranslationService::engineTimeout,
        [make = engine->make, chosen, target](std::stop_token stop) {
            return make()->translate({{QStringLiteral("test"), chosen.text}}, chosen.source, target, std::move(stop));
        },
        [run, chosen, target, started, &clock, engineName = engine->displayName,
         done = std::move(done)](std::optional<QList<NebrikCore::TranslationResult>> value,
                                 std::exception_ptr failure) {
            const double seconds = clock.uptime() - started;
            if (failure) {
                run->end(QStringLiteral("failed: ") + TranslationService::describe(failure));
                const std::optional<TranslationError> error = TranslationService::Result{std::nullopt, failure}.error();
                if (error) {
                    if (const auto* missing = std::get_if<TranslationError::LanguagePackMissing>(&error->value)) {
                        done(PackMissing{missing->source.value_or(chosen.source), missing->target,
                                         TranslationErrorPresenter::message(*error)});
                        return;
                    }
                }
                done(Failure{failureMessage(failure)});
                return;
            }
            const QString translation = value->isEmpty() ? QString() : value->first().targetText;
            if (translation.isEmpty() || translation == chosen.text) {
                run->end(QStringLiteral("engine answered with the input unchanged"));
                done(Failure{L(QStringLiteral("translate.test.unchanged"))});
                return;
            }
            run->end(QString::asprintf("ok in %.1fs", seconds));
            const QString source = value->first().sourceLanguage.value_or(chosen.source);
            done(Success{chosen.text, translation,
                         LanguageDisplayName::of(source) + QStringLiteral(" \u2192 ") + LanguageDisplayName::of(target),
                         engineName, seconds});
        });
}

}  // namespace NebrikShared::TranslationConnectionTest
