#pragma once
// The translation settings' services as a test drives them: keys in a map, key
// stores that succeed or fail, connection tests and pair checks that answer
// when the test says so.
#include "NebrikShared/Capture/Translation/Settings/TranslationSettingsServices.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <memory>

namespace NebrikShared::Testing {

struct FakeTranslationSettings {
    using Outcome = TranslationConnectionTest::Outcome;
    struct PendingTest {
        QString id;
        std::function<void(const Outcome&)> done;
    };
    struct PendingCheck {
        QString source;
        QString target;
        std::function<void(AppleTranslationPacks::Status)> done;
    };
    struct PendingDownload {
        QString source;
        QString target;
        std::function<void(bool)> done;
    };

    bool apertium = true;
    bool keyStoreWorks = true;
    QHash<QString, QString> keys;
    QStringList deleted;
    QList<PendingTest> tests;
    QList<PendingCheck> checks;
    QList<PendingDownload> downloads;
    int cacheClears = 0;

    static TranslationSettingsServices services(const std::shared_ptr<FakeTranslationSettings>& fake)
    {
        TranslationSettingsServices s;
        s.onDeviceAvailable = [fake] { return fake->apertium; };
        s.hasKey = [fake](const QString& account) { return fake->keys.contains(account); };
        s.storeKey = [fake](const QString& key, const QString& account, TranslationSettingsServices::Done done) {
            if (fake->keyStoreWorks)
                fake->keys.insert(account, key);
            done(fake->keyStoreWorks);
        };
        s.deleteKey = [fake](const QString& account, TranslationSettingsServices::Done done) {
            fake->keys.remove(account);
            fake->deleted.append(account);
            done(true);
        };
        s.runTest = [fake](const TranslationSettingsServices::Configuration& engine,
                           std::function<void(const Outcome&)> done) {
            fake->tests.append({engine.id, std::move(done)});
        };
        s.clearCache = [fake] { ++fake->cacheClears; };
        s.packStatus = [fake](const QString& source, const QString& target,
                              std::function<void(AppleTranslationPacks::Status)> done) {
            fake->checks.append({source, target, std::move(done)});
        };
        s.downloadPack = [fake](const QString& source, const QString& target, std::function<void(bool)> done) {
            fake->downloads.append({source, target, std::move(done)});
        };
        return s;
    }
};

}  // namespace NebrikShared::Testing
