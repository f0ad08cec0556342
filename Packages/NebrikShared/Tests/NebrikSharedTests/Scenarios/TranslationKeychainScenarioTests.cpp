// The engines' API keys in the test desktop's keyring (gnome-keyring's Secret
// Service), seen from outside with secret-tool; the flags in defaults.json;
// the keys kept out of the translation log; libsecret loaded only by the first
// key call; and a session bus without any Secret Service.
#include "NebrikShared/Shared/Translation/TranslationDiagnostics.h"
#include "NebrikShared/Shared/Translation/TranslationKeychain.h"
#include "Platform/Defaults/UserDefaults.h"
#include "Platform/Secrets/SecretService.h"
#include "TestSupport/TestSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

using namespace NebrikShared;
namespace Keychain = NebrikShared::TranslationKeychain;

namespace {

constexpr char accountPrefix[] = "stikto-test-";

// The key calls wait for the Secret Service, so they never run on the main thread.
template <typename Body>
auto offMainThread(Body body)
{
    decltype(body()) result{};
    std::thread worker([&] { result = body(); });
    worker.join();
    return result;
}

TestSupport::ProcessResult secretTool(const QStringList& arguments, const QByteArray& input = {})
{
    return TestSupport::run(QStringLiteral("secret-tool"), arguments, 30000, input);
}

TestSupport::ProcessResult lookup(const QString& account)
{
    return secretTool({"lookup", "service", Keychain::service, "account", account});
}

bool libsecretMapped()
{
    return TestSupport::readFile(QStringLiteral("/proc/self/maps")).contains("libsecret-1");
}

class TranslationKeychainScenario : public ::testing::Test {
protected:
    void SetUp() override
    {
        Keychain::invalidateCache();
        TranslationDiagnostics::Testing::reset();
        Platform::UserDefaults::setStandardForTesting(&m_defaults);
        m_account = QString::fromLatin1(accountPrefix) + QString::number(::getpid());
    }
    void TearDown() override
    {
        secretTool({"clear", "service", Keychain::service, "account", m_account});
        Keychain::invalidateCache();
        TranslationDiagnostics::Testing::reset();
        Platform::UserDefaults::setStandardForTesting(nullptr);
    }
    double reads() const { return TranslationDiagnostics::globals().value(QStringLiteral("keychainReads")); }
    QByteArray log() const
    {
        return TestSupport::readFile(m_home.stateHome() + QStringLiteral("/app.nebrik.stikto/Logs/translation.log"));
    }
    QVariant flag() const { return m_defaults.object(Keychain::hasKeyPrefix + m_account); }

    TestSupport::ScopedHome m_home;
    Platform::UserDefaults m_defaults{m_home.configHome() + QStringLiteral("/app.nebrik.stikto/defaults.json")};
    QString m_account;
};

TEST_F(TranslationKeychainScenario, LibsecretIsLoadedByTheFirstKeyCallOnly)
{
    if (Platform::SecretService::isLoaded())
        GTEST_SKIP() << "another test of this process made a key call first";
    EXPECT_FALSE(libsecretMapped());
    EXPECT_FALSE(Keychain::hasAPIKey(m_account));
    EXPECT_FALSE(libsecretMapped()) << "asking for the flag loads nothing";
    EXPECT_FALSE(offMainThread([&] { return Keychain::apiKey(m_account); }).has_value());
    EXPECT_TRUE(libsecretMapped());
}

TEST_F(TranslationKeychainScenario, AStoredKeyIsInTheKeyringTrimmedAndRemovingItTakesItOut)
{
    const QString key = QStringLiteral("sk-test-7Qf3vXb29LmZp");
    ASSERT_TRUE(offMainThread([&] { return Keychain::setAPIKey(QStringLiteral("  ") + key + "\n\t", m_account); }));
    const TestSupport::ProcessResult found = lookup(m_account);
    ASSERT_TRUE(found.finished);
    EXPECT_EQ(found.exitCode, 0) << found.err.toStdString();
    EXPECT_EQ(found.out, key.toUtf8());
    ASSERT_TRUE(m_defaults.synchronize());
    EXPECT_EQ(flag(), QVariant(true));
    EXPECT_TRUE(TestSupport::readFile(m_defaults.filePath()).contains((Keychain::hasKeyPrefix + m_account).toUtf8()));
    // From the cache: no read of the keyring.
    EXPECT_TRUE(Keychain::hasAPIKey(m_account));
    EXPECT_EQ(offMainThread([&] { return Keychain::apiKey(m_account); }), key);
    EXPECT_EQ(reads(), 0);

    // A second store replaces the item rather than adding one beside it.
    const QString newer = QStringLiteral("sk-test-second-88aa");
    ASSERT_TRUE(offMainThread([&] { return Keychain::setAPIKey(newer, m_account); }));
    EXPECT_EQ(lookup(m_account).out, newer.toUtf8());
    Keychain::invalidateCache();
    EXPECT_EQ(offMainThread([&] { return Keychain::apiKey(m_account); }), newer);
    EXPECT_EQ(reads(), 1);

    ASSERT_TRUE(offMainThread([&] { return Keychain::remove(m_account); }));
    EXPECT_NE(lookup(m_account).exitCode, 0);
    EXPECT_EQ(flag(), QVariant(false));
    EXPECT_FALSE(Keychain::hasAPIKey(m_account));
    // Removing what is not there succeeds; so does a blank key, which removes.
    EXPECT_TRUE(offMainThread([&] { return Keychain::remove(m_account); }));
    ASSERT_TRUE(offMainThread([&] { return Keychain::setAPIKey(key, m_account); }));
    EXPECT_TRUE(offMainThread([&] { return Keychain::setAPIKey(QStringLiteral(" \n "), m_account); }));
    EXPECT_NE(lookup(m_account).exitCode, 0);
    EXPECT_FALSE(Keychain::hasAPIKey(m_account));
}

TEST_F(TranslationKeychainScenario, ReadsAreCachedAndAStaleFlagIsCorrected)
{
    // A flag left true by an earlier process whose item is gone.
    m_defaults.set(Keychain::hasKeyPrefix + m_account, true);
    EXPECT_TRUE(Keychain::hasAPIKey(m_account));
    EXPECT_EQ(reads(), 0);
    EXPECT_FALSE(offMainThread([&] { return Keychain::apiKey(m_account); }).has_value());
    EXPECT_FALSE(offMainThread([&] { return Keychain::apiKey(m_account); }).has_value());
    EXPECT_EQ(reads(), 1);
    EXPECT_EQ(flag(), QVariant(false));

    // An item written by another program: found after the cache is forgotten.
    ASSERT_EQ(secretTool({"store", "--label=test", "service", Keychain::service, "account", m_account}, "outside-key")
                  .exitCode,
              0);
    Keychain::invalidateCache();
    EXPECT_FALSE(Keychain::hasAPIKey(m_account)) << "the flag answers, not the keyring";
    EXPECT_EQ(offMainThread([&] { return Keychain::apiKey(m_account); }), QStringLiteral("outside-key"));
    EXPECT_EQ(reads(), 2);
    EXPECT_EQ(flag(), QVariant(true));
}

TEST_F(TranslationKeychainScenario, AnEmptyOrUndecodableSecretIsNoKey)
{
    const QList<QByteArray> secrets{QByteArray(), QByteArray("\xff\xfe\x80", 3)};
    for (const QByteArray& secret : secrets) {
        ASSERT_EQ(
            secretTool({"store", "--label=test", "service", Keychain::service, "account", m_account}, secret).exitCode,
            0);
        Keychain::invalidateCache();
        EXPECT_FALSE(offMainThread([&] { return Keychain::apiKey(m_account); }).has_value()) << secret.toHex().data();
        EXPECT_FALSE(Keychain::hasAPIKey(m_account));
    }
}

TEST_F(TranslationKeychainScenario, TheMainThreadNeverAsksTheKeyring)
{
    ASSERT_EQ(
        secretTool({"store", "--label=test", "service", Keychain::service, "account", m_account}, "main-key").exitCode,
        0);
    m_defaults.set(Keychain::hasKeyPrefix + m_account, true);
    EXPECT_FALSE(Keychain::apiKey(m_account).has_value());
    EXPECT_FALSE(Keychain::setAPIKey(QStringLiteral("other"), m_account));
    EXPECT_FALSE(Keychain::remove(m_account));
    EXPECT_EQ(reads(), 0);
    EXPECT_EQ(lookup(m_account).out, QByteArray("main-key"));
    EXPECT_EQ(flag(), QVariant(true));
}

TEST_F(TranslationKeychainScenario, NoLogLineCarriesAKeyThisProcessReadOrStored)
{
    const QString stored = QStringLiteral("sk-stored-Xy7Pq2");
    const QString read = QStringLiteral("deepl-read-Zr4Km9:fx");
    const QString other = m_account + QStringLiteral("-read");
    ASSERT_EQ(
        secretTool({"store", "--label=test", "service", Keychain::service, "account", other}, read.toUtf8()).exitCode,
        0);
    ASSERT_TRUE(offMainThread([&] { return Keychain::setAPIKey(stored, m_account); }));
    ASSERT_EQ(offMainThread([&] { return Keychain::apiKey(other); }), read);
    secretTool({"clear", "service", Keychain::service, "account", other});

    // What a cloud engine's error could carry.
    TranslationDiagnostics::note(QStringLiteral("cloud.http 401 for key ") + stored);
    TranslationDiagnostics::note(QStringLiteral("request header DeepL-Auth-Key ") + read);
    TranslationDiagnostics::note(QStringLiteral("echo {\"key\":\"%1\",\"other\":\"%2\"}").arg(stored, read));
    const QByteArray written = log();
    ASSERT_TRUE(written.contains("cloud.http 401 for key [redacted]")) << written.toStdString();
    EXPECT_FALSE(written.contains(stored.toUtf8()));
    EXPECT_FALSE(written.contains(read.toUtf8()));
    EXPECT_FALSE(written.contains("Zr4Km9"));
}

// On a session bus with no Secret Service at all (no running one, none to
// start), in a process of its own: the store fails and no flag says otherwise.
TEST_F(TranslationKeychainScenario, WithoutASecretServiceAStoreFailsAndWritesNoFlag)
{
    if (qEnvironmentVariableIsSet("STIKTO_KEYCHAIN_CHILD")) {
        EXPECT_FALSE(offMainThread([&] { return Keychain::setAPIKey(QStringLiteral("sk-nowhere"), m_account); }));
        m_defaults.synchronize();
        EXPECT_FALSE(TestSupport::readFile(m_defaults.filePath()).contains("true"))
            << TestSupport::readFile(m_defaults.filePath()).toStdString();
        // This process goes on with the typed key, as the key store intends.
        EXPECT_TRUE(Keychain::hasAPIKey(m_account));
        std::printf("child ran\n");
        std::fflush(stdout);
        return;
    }
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("session.conf"));
    ASSERT_TRUE(TestSupport::writeFile(
        config, "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                "<busconfig><type>session</type><listen>unix:tmpdir=/tmp</listen>\n"
                "<auth>EXTERNAL</auth><policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n"));
    const TestSupport::ProcessResult child = TestSupport::run(
        QStringLiteral("dbus-run-session"),
        {QStringLiteral("--config-file=") + config, QStringLiteral("--"), QCoreApplication::applicationFilePath(),
         QStringLiteral("--gtest_filter=TranslationKeychainScenario.WithoutASecretServiceAStoreFailsAndWritesNoFlag")},
        60000, {}, QProcess::systemEnvironment() << QStringLiteral("STIKTO_KEYCHAIN_CHILD=1"));
    ASSERT_TRUE(child.finished);
    EXPECT_EQ(child.exitCode, 0) << child.out.toStdString() << child.err.toStdString();
    EXPECT_TRUE(child.out.contains("child ran")) << child.out.toStdString();
}

}  // namespace
