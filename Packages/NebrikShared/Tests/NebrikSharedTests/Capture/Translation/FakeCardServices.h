#pragma once
// Scripted translation services for card tests: every call is recorded with its
// completion, which the test answers when and how it likes, on a manual clock.
#include "NebrikShared/Capture/Translation/TranslationCardServices.h"
#include "NebrikShared/Shared/Translation/TranslationPreferences.h"
#include "Platform/Concurrency/Scheduler.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <memory>

namespace NebrikShared::Testing {

struct FakeCardServices {
    using Configuration = NebrikCore::TranslationProviderConfiguration;
    struct BlocksCall {
        std::optional<Configuration> engine;
        TranslationCardServices::Partial onPartial;
        std::stop_token stop;
        std::function<void(TranslationPipeline::Result)> done;
    };
    struct TextCall {
        QString text;
        std::optional<Configuration> engine;
        TranslationCardServices::Partial onPartial;
        std::function<void(const TranslationService::Result&)> done;
    };
    struct LookUp {
        QString text;
        std::function<void(std::optional<NebrikCore::DictionaryEntry>)> done;
    };
    struct Download {
        std::optional<QString> source;
        QString target;
        std::function<void(std::optional<NebrikCore::TranslationError>)> done;
    };

    Platform::ManualScheduler clock;
    QList<Configuration> engines;
    QSet<QString> notReady;
    bool onDevice = true;
    // The targets the on-device engine's pairs reach; none: every one.
    std::optional<QStringList> onDeviceReached;
    // What they reach from one language, where it differs.
    QHash<QString, QStringList> onDeviceReachedFrom;
    // The stored engine list instead of `engines`, as the real services read it.
    bool storedEngines = false;
    std::optional<QString> sessionTarget;
    QList<std::function<void(QList<NebrikCore::TextBlock>)>> recognitions;
    QList<BlocksCall> blockCalls;
    QList<TextCall> textCalls;
    QList<LookUp> lookUps;
    QList<Download> downloads;
    // Given to the card: without one it shows no dictionary entry.
    WordSpeaker* speaker = nullptr;

    static Configuration engine(const QString& id, const QString& name = {},
                                Configuration::Kind kind = Configuration::Kind::appleOnDevice)
    {
        Configuration configuration;
        configuration.id = id;
        configuration.name = name.isEmpty() ? id : name;
        configuration.kind = kind;
        configuration.keychainAccount = id;
        return configuration;
    }

    TranslationCardServices services()
    {
        TranslationCardServices s;
        s.recognize = [this](const QImage&, std::stop_token, std::function<void(QList<NebrikCore::TextBlock>)> done) {
            recognitions.append(std::move(done));
        };
        s.translateBlocks = [this](const QList<NebrikCore::TextBlock>&, const QImage&,
                                   const std::optional<Configuration>& engine, TranslationCardServices::Partial partial,
                                   std::stop_token stop, std::function<void(TranslationPipeline::Result)> done) {
            blockCalls.append({engine, std::move(partial), stop, std::move(done)});
        };
        s.translateText = [this](const QString& text, const std::optional<Configuration>& engine,
                                 TranslationCardServices::Partial partial,
                                 std::function<void(const TranslationService::Result&)> done) {
            textCalls.append({text, engine, std::move(partial), std::move(done)});
        };
        s.providers = [this] { return storedEngines ? TranslationPreferences::providers() : engines; };
        s.isReady = [this](const Configuration& c) { return !notReady.contains(c.id); };
        s.onDeviceSupported = [this] { return onDevice; };
        s.onDeviceReachable = [this](const std::optional<QString>& source) {
            if (source && onDeviceReachedFrom.contains(*source))
                return onDeviceReachedFrom.value(*source);
            return onDeviceReached.value_or(TranslationPreferences::offeredLanguages());
        };
        s.lookUp = [this](const QString& text, std::function<void(std::optional<NebrikCore::DictionaryEntry>)> done) {
            lookUps.append({text, std::move(done)});
        };
        s.bilingualEntry = [](const NebrikCore::DictionaryEntry& entry, const QString&,
                              const std::optional<Configuration>&,
                              std::function<void(NebrikCore::DictionaryEntry)> done) { done(entry); };
        s.downloadPack = [this](const std::optional<QString>& source, const QString& target,
                                std::function<void(std::optional<NebrikCore::TranslationError>)> done) {
            downloads.append({source, target, std::move(done)});
        };
        s.sessionTargetOverride = [this] { return sessionTarget; };
        s.setSessionTargetOverride = [this](const QString& code) { sessionTarget = code; };
        s.scheduler = &clock;
        s.speaker = speaker;
        return s;
    }

    static TranslationPipeline::Result translated(const QString& id, const QString& text, const QString& source,
                                                  const QString& target = QStringLiteral("en"))
    {
        TranslationPipeline::Output output;
        NebrikCore::TextBlock block;
        block.text = source;
        output.blocks = {block};
        output.translations = {text};
        output.pair = {QStringLiteral("es"), target};
        output.engineName = QStringLiteral("Engine ") + id;
        output.providerID = id;
        return {output, nullptr};
    }
    static TranslationPipeline::Result failed(NebrikCore::TranslationError error)
    {
        return {std::nullopt, std::make_exception_ptr(NebrikCore::TranslationFailure(std::move(error)))};
    }
    static QList<NebrikCore::TextBlock> blocks(const QStringList& texts)
    {
        QList<NebrikCore::TextBlock> result;
        for (const QString& text : texts) {
            NebrikCore::TextBlock block;
            block.text = text;
            block.lineHeight = 12;
            block.pixelBox = QRectF(0, 0, 100, 14);
            result.append(block);
        }
        return result;
    }
};

}  // namespace NebrikShared::Testing
