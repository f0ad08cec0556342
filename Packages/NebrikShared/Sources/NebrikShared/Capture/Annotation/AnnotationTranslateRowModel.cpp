#include "NebrikShared/Capture/Annotation/AnnotationTranslateRowModel.h"

#include "NebrikAnnotation/TranslatedBlock.h"
#include "NebrikCore/Translation/TranslationLanguagePolicy.h"
#include "NebrikShared/Shared/Localization/LanguageDisplayName.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/Translation/TranslationPreferences.h"
#include "NebrikShared/Shared/Translation/TranslationTargetReach.h"

#include <QLocale>
#include <QPointer>

#include <variant>

namespace NebrikShared::AnnotationTranslateRowModel {

using Controller = AnnotationEditorController;

namespace {

QString languageName(const QString& code)
{
    return LanguageDisplayName::of(code, LanguageDisplayName::uiLocale());
}

QString localized(const QString& key)
{
    return L(key);
}

// The targets the current engine can reach from `source` (any language when
// unset); nothing when it reaches every offered one (an engine of a service).
std::optional<QStringList> reachableTargets(Controller& controller, const Targets& targets,
                                            const std::optional<QString>& source)
{
    std::function<QStringList()> onDevice;
    if (targets.onDeviceReachable)
        onDevice = [&targets, &source] { return targets.onDeviceReachable(source); };
    for (const NebrikCore::TranslationProviderConfiguration& engine : controller.translateMode().translateProviders())
        if (engine.id == controller.recognition().providerID())
            return TranslationTargetReach::reachable({engine}, onDevice);
    return std::nullopt;
}

// The language of the picture's text, as the last run found it.
std::optional<QString> sourceLanguage(const Controller& controller)
{
    const AnnotationRecognitionRun::TranslateState& state = controller.recognition().translateState();
    if (const auto* pack = std::get_if<AnnotationRecognitionRun::TranslateNeedsLanguagePack>(&state))
        if (pack->source)
            return pack->source;
    // Text already in the target: what it could become is worked out from its
    // own language, never from any language.
    if (const auto* target = std::get_if<AnnotationRecognitionRun::TranslateNeedsTarget>(&state))
        if (target->detected)
            return target->detected;
    const std::optional<NebrikCore::TranslationLanguagePair>& last = controller.recognition().lastPair();
    return last ? last->source : std::nullopt;
}

}  // namespace

Targets Targets::standard()
{
    return {[] { return TranslationPreferences::targetLanguage(); },
            [] { return TranslationPreferences::offeredLanguages(); }, languageName,
            [](const QString& code) { TranslationPreferences::makeDefaultTarget(code); },
            TranslationTargetReach::onDeviceReachable};
}

QString statusText(const Controller& controller)
{
    const AnnotationRecognitionRun::TranslateState& state = controller.recognition().translateState();
    if (std::holds_alternative<AnnotationRecognitionRun::TranslateIdle>(state))
        return L(QStringLiteral("annotation.translate.idle"));
    if (std::holds_alternative<AnnotationRecognitionRun::TranslateRunning>(state)) {
        const int seconds = controller.recognition().elapsedSeconds();
        return seconds > 1 ? L(QStringLiteral("annotation.translate.running.elapsed"), seconds)
                           : L(QStringLiteral("annotation.translate.running"));
    }
    if (const auto* ready = std::get_if<AnnotationRecognitionRun::TranslateReady>(&state)) {
        QString text =
            LPlural(QStringLiteral("annotation.translate.ready"), ready->count, {ready->pairLabel, ready->engine});
        if (ready->overflow > 0)
            text +=
                QStringLiteral(" \u00B7 ") + LPlural(QStringLiteral("annotation.translate.overflow"), ready->overflow);
        return text;
    }
    if (const auto* pack = std::get_if<AnnotationRecognitionRun::TranslateNeedsLanguagePack>(&state))
        return L(QStringLiteral("translate.error.packMissing"),
                 pack->source ? languageName(*pack->source) : QStringLiteral("?"), languageName(pack->target));
    if (const auto* target = std::get_if<AnnotationRecognitionRun::TranslateNeedsTarget>(&state))
        return target->message;
    return std::get<AnnotationRecognitionRun::TranslateFailed>(state).message;
}

bool statusIsError(const Controller& controller)
{
    const AnnotationRecognitionRun::TranslateState& state = controller.recognition().translateState();
    return std::holds_alternative<AnnotationRecognitionRun::TranslateNeedsLanguagePack>(state) ||
           std::holds_alternative<AnnotationRecognitionRun::TranslateFailed>(state);
}

bool showsDictionary(const Controller& controller)
{
    return controller.recognition().dictionary() &&
           std::holds_alternative<AnnotationRecognitionRun::TranslateReady>(controller.recognition().translateState());
}

QString currentTargetLanguage(const Controller& controller, const Targets& targets)
{
    if (std::holds_alternative<AnnotationRecognitionRun::TranslateReady>(controller.recognition().translateState()))
        for (const NebrikAnnotation::AnnotationElement& element : controller.document().elements)
            if (const NebrikAnnotation::TranslatedBlock* block = element.kind.block())
                return block->targetLanguage;
    return targets.preferred();
}

QList<MenuEntry> engineEntries(Controller& controller)
{
    QList<MenuEntry> entries;
    const std::function<bool(const NebrikCore::TranslationProviderConfiguration&)>& isReady =
        controller.recognition().services().isReady;
    QPointer<Controller> guarded(&controller);
    for (const NebrikCore::TranslationProviderConfiguration& engine : controller.translateMode().translateProviders()) {
        const bool checked = engine.id == controller.recognition().providerID();
        const bool ready = isReady && isReady(engine);
        QString title = engine.displayName(localized);
        if (!ready)
            title += L(QStringLiteral("translate.engine.unconfigured"));
        entries.append({title, checked, ready || checked, [guarded, engine] {
                            if (guarded)
                                guarded->translateMode().switchTranslateProvider(engine);
                        }});
    }
    return entries;
}

QList<MenuEntry> targetEntries(Controller& controller, const Targets& targets)
{
    const QString current = currentTargetLanguage(controller, targets);
    const std::optional<QString> source = sourceLanguage(controller);
    const TranslationTargetReach::Languages languages =
        TranslationTargetReach::languages(targets.offered(), current, reachableTargets(controller, targets, source),
                                          source);
    QList<MenuEntry> entries;
    if (languages.showsReason)
        entries.append({TranslationTargetReach::reason(), false, false, {}});
    QPointer<Controller> guarded(&controller);
    for (const TranslationTargetReach::Language& language : languages.entries)
        entries.append({TranslationTargetReach::title(language, targets.displayName(language.code)), language.isChecked,
                        language.isEnabled, [guarded, code = language.code] {
                            if (guarded)
                                guarded->translateMode().retranslate(code);
                        }});
    const bool canBeDefault = TranslationTargetReach::canBeDefault(current, targets.preferred(),
                                                                   reachableTargets(controller, targets, std::nullopt));
    entries.append({L(QStringLiteral("translate.target.setDefault"), targets.displayName(current)), false, canBeDefault,
                    [makeDefault = targets.makeDefault, current] { makeDefault(current); }});
    return entries;
}

std::optional<QString> packCaption(const Controller& controller)
{
    const auto* pack =
        std::get_if<AnnotationRecognitionRun::TranslateNeedsLanguagePack>(&controller.recognition().translateState());
    if (!pack)
        return std::nullopt;
    return L(QStringLiteral("translate.pack.download.caption"), LanguageDisplayName::pair(pack->source, pack->target));
}

QString undecidedTargetMessage(const QString& detected, const QStringList& installedTargets)
{
    QStringList names;
    for (const QString& target : installedTargets)
        if (!NebrikCore::TranslationLanguagePolicy::isSameLanguage(target, detected))
            names.append(languageName(target));
    if (names.isEmpty())
        return L(QStringLiteral("translate.error.targetUndecided.none"), languageName(detected));
    // Every language that works is named, and none that does not.
    return L(QStringLiteral("translate.error.targetUndecided.menu"), languageName(detected),
             QLocale(LanguageDisplayName::uiLocale()).createSeparatedList(names),
             L(QStringLiteral("annotation.translate.target")));
}

}  // namespace NebrikShared::AnnotationTranslateRowModel
