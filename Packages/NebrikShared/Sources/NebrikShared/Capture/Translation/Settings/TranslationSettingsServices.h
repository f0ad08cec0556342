#pragma once
// What the translation settings ask of the rest of the program: the key store,
// the connection test, the engine cache, the on-device engine's presence and
// its pairs. Handed in as functions so that the models run on fakes in tests;
// live() wires the real ones. Every `done` runs once, on the main thread.
#include "NebrikCore/Translation/TranslationProviderConfiguration.h"
#include "NebrikShared/Shared/Translation/AppleTranslationPacks.h"
#include "NebrikShared/Shared/Translation/TranslationAvailability.h"
#include "NebrikShared/Shared/Translation/TranslationConnectionTest.h"

#include <QString>
#include <functional>
#include <optional>

namespace NebrikShared {

class TranslationPackDownloader;
class TranslationService;

struct TranslationSettingsServices {
    using Configuration = NebrikCore::TranslationProviderConfiguration;
    using Done = std::function<void(bool)>;

    // Whether the on-device engine (apertium) is installed at all.
    std::function<bool()> onDeviceAvailable;
    // Whether a key is stored for the account; never reads the key.
    std::function<bool(const QString& account)> hasKey;
    // Stores the key for the account off the main thread; `done` hears whether
    // the Secret Service kept it.
    std::function<void(const QString& key, const QString& account, Done done)> storeKey;
    // Removes the account's key off the main thread.
    std::function<void(const QString& account, Done done)> deleteKey;
    // Tries the engine with a sample sentence.
    std::function<void(const Configuration& engine,
                       std::function<void(const TranslationConnectionTest::Outcome&)> done)>
        runTest;
    // Drops translations cached under the old engine settings.
    std::function<void()> clearCache;
    // The state of one pair of the on-device engine.
    std::function<void(const QString& source, const QString& target,
                       std::function<void(AppleTranslationPacks::Status)> done)>
        packStatus;
    // Opens the install window for a pair; `done` hears whether it got installed.
    std::function<void(const QString& source, const QString& target, Done done)> downloadPack;

    // The program's own: the Secret Service, the service's engines, apertium
    // and the downloader's window. `downloader` may be null (no download).
    static TranslationSettingsServices live(TranslationService& service, TranslationAvailability::EngineSource engines,
                                            TranslationPackDownloader* downloader);
};

}  // namespace NebrikShared
