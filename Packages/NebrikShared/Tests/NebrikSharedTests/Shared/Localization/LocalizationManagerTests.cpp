// Lookups through the tables, applying languages at run time, and what the
// manager reports about itself.
#include "NebrikShared/Shared/Localization/AppLanguage.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/Localization/LocalizationManager.h"
#include "TestSupport/TestSupport.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace NebrikShared;

namespace {

// A folder of tables: a full English table, a German one that lacks a key,
// a Japanese one with a number among its values, a Korean one that is no JSON,
// a Spanish one that is an array, and no Chinese tables at all.
class TableFolder {
public:
    TableFolder()
    {
        write("en", R"({"greeting": "Hello", "onlyEnglish": "Only in English",
                        "brand": "{appName} keeps {appName} on top", "count": "%d stickers",
                        "sure": "100% sure", "pair": "%@ and %@"})");
        write("de", R"({"greeting": "Hallo", "brand": "{appName} hält {appName} oben",
                        "count": "%d Sticker", "pair": "%2$@ und %1$@"})");
        write("fr", R"({"greeting": "Bonjour"})");
        write("ja", R"({"greeting": "こんにちは", "count": 3})");
        write("ko", "{\"greeting\": \"안녕");
        write("es", R"(["greeting", "Hola"])");
    }
    QString path() const { return m_dir.path(); }
    QString file(const QString& code) const { return m_dir.path() + "/" + code + ".json"; }
    void write(const QString& code, const QByteArray& json) const { TestSupport::writeFile(file(code), json); }

private:
    QTemporaryDir m_dir;
};

// The gettext variables that make the system's first language `posixLocale`.
void setSystemLanguage(TestSupport::ScopedEnvironment& env, const char* posixLocale)
{
    env.set("LANGUAGE", std::nullopt)
        .set("LC_ALL", std::nullopt)
        .set("LC_MESSAGES", std::nullopt)
        .set("LANG", QByteArray(posixLocale));
}

struct LookupCase {
    const char* name;
    AppLanguage language;
    const char* key;
    const char* expected;
};

void PrintTo(const LookupCase& c, std::ostream* os)
{
    *os << c.name;
}

class ManagerLookup : public ::testing::TestWithParam<LookupCase> {};

TEST_P(ManagerLookup, CurrentTableThenEnglishThenKey)
{
    TableFolder tables;
    LocalizationManager manager({tables.path()});
    manager.apply(GetParam().language);
    EXPECT_EQ(manager.string(GetParam().key), QString::fromUtf8(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ManagerLookup,
    ::testing::Values(
        LookupCase{.name = "GermanText", .language = AppLanguage::de, .key = "greeting", .expected = "Hallo"},
        LookupCase{.name = "GermanFallsBackToEnglish",
                   .language = AppLanguage::de,
                   .key = "onlyEnglish",
                   .expected = "Only in English"},
        LookupCase{
            .name = "UnknownKeyIsItself", .language = AppLanguage::de, .key = "no.such.key", .expected = "no.such.key"},
        LookupCase{.name = "EnglishText", .language = AppLanguage::en, .key = "greeting", .expected = "Hello"},
        LookupCase{.name = "AppNameEverywhere",
                   .language = AppLanguage::de,
                   .key = "brand",
                   .expected = "Stikto hält Stikto oben"},
        LookupCase{.name = "AppNameInEnglish",
                   .language = AppLanguage::en,
                   .key = "brand",
                   .expected = "Stikto keeps Stikto on top"},
        LookupCase{
            .name = "NumberValueEmptiesTable", .language = AppLanguage::ja, .key = "greeting", .expected = "Hello"},
        LookupCase{
            .name = "MalformedTableIsEmpty", .language = AppLanguage::ko, .key = "greeting", .expected = "Hello"},
        LookupCase{.name = "ArrayTableIsEmpty", .language = AppLanguage::es, .key = "greeting", .expected = "Hello"},
        LookupCase{
            .name = "MissingTableIsEmpty", .language = AppLanguage::zhHant, .key = "greeting", .expected = "Hello"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LocalizationManager, FormatsOnlyWhenGivenArguments)
{
    TableFolder tables;
    LocalizationManager manager({tables.path()});
    // No arguments: the percent sign is left alone.
    EXPECT_EQ(manager.string("sure", {}), "100% sure");
    EXPECT_EQ(manager.string("count", {3}), "3 stickers");
    manager.apply(AppLanguage::de);
    EXPECT_EQ(manager.string("count", {3}), "3 Sticker");
    // A translation may reorder its arguments.
    EXPECT_EQ(manager.string("pair", {"A", "B"}), "B und A");
    // Argument texts are not searched for placeholders or directives.
    EXPECT_EQ(manager.string("pair", {"{appName}", "%d"}), "%d und {appName}");
}

TEST(LocalizationManager, StartsWithEnglishUnderTheSystemChoice)
{
    TestSupport::ScopedEnvironment env;
    setSystemLanguage(env, "de_DE.UTF-8");
    TableFolder tables;
    LocalizationManager manager({tables.path()});
    EXPECT_EQ(manager.language(), AppLanguage::system);
    EXPECT_EQ(manager.string("greeting"), "Hello");
    EXPECT_EQ(manager.table(), manager.fallback());
    EXPECT_EQ(manager.diagnosticDescription(),
              "language=system resolved=de keys=6 fallbackKeys=6 source=" + tables.file("en"));
}

TEST(LocalizationManager, WithoutEnglishEveryLookupIsItsKey)
{
    QTemporaryDir empty;
    LocalizationManager manager({empty.path()});
    EXPECT_EQ(manager.string("greeting"), "greeting");
    EXPECT_EQ(manager.tableSource(), "missing");
    EXPECT_EQ(manager.diagnosticDescription(), "language=system resolved=" + code(resolved(AppLanguage::system)) +
                                                   " keys=0 fallbackKeys=0 source=missing");
}

TEST(LocalizationManager, TableSourceNamesTheFileEvenWhenItDoesNotDecode)
{
    TableFolder tables;
    LocalizationManager manager({tables.path()});
    manager.apply(AppLanguage::ja);
    EXPECT_EQ(manager.tableSource(), tables.file("ja"));
    EXPECT_TRUE(manager.table().isEmpty());
    manager.apply(AppLanguage::zh);
    EXPECT_EQ(manager.tableSource(), "missing");
    manager.apply(AppLanguage::en);
    EXPECT_EQ(manager.tableSource(), tables.file("en"));
}

TEST(LocalizationManager, ApplyingEnglishReusesTheFallbackWithoutReading)
{
    TableFolder tables;
    LocalizationManager manager({tables.path()});
    manager.apply(AppLanguage::de);
    // Changed on disk after loading: English must come from memory.
    tables.write("en", R"({"greeting": "Changed"})");
    manager.apply(AppLanguage::en);
    EXPECT_EQ(manager.table(), manager.fallback());
    EXPECT_EQ(manager.string("greeting"), "Hello");
}

TEST(LocalizationManager, SystemChoiceLoadsTheSystemLanguageAndStaysSystem)
{
    TestSupport::ScopedEnvironment env;
    setSystemLanguage(env, "fr_CA.UTF-8");
    TableFolder tables;
    LocalizationManager manager({tables.path()});
    manager.apply(AppLanguage::system);
    EXPECT_EQ(manager.language(), AppLanguage::system);
    EXPECT_EQ(manager.string("greeting"), "Bonjour");
    EXPECT_EQ(manager.tableSource(), tables.file("fr"));
    EXPECT_EQ(manager.diagnosticDescription(),
              "language=system resolved=fr keys=1 fallbackKeys=6 source=" + tables.file("fr"));
}

TEST(LocalizationManager, EachApplyNotifiesOnceWithTheNewTextsInPlace)
{
    TableFolder tables;
    LocalizationManager manager({tables.path()});
    QStringList seen;
    QObject::connect(&manager, &LocalizationManager::languageChanged,
                     [&](AppLanguage language) { seen.append(toRaw(language) + "=" + manager.string("greeting")); });
    manager.apply(AppLanguage::de);
    EXPECT_EQ(seen, QStringList{"de=Hallo"});
    // The same language again still reloads and republishes.
    manager.apply(AppLanguage::de);
    manager.apply(AppLanguage::fr);
    EXPECT_EQ(seen, (QStringList{"de=Hallo", "de=Hallo", "fr=Bonjour"}));
}

TEST(LocalizationManager, TableFilesAreFoundFirstMatchFirst)
{
    QTemporaryDir first;
    QTemporaryDir second;
    TestSupport::writeFile(second.path() + "/de.json", "{}");
    TestSupport::writeFile(first.path() + "/en.json", "{}");
    TestSupport::writeFile(second.path() + "/en.json", "{}");
    const QStringList folders{first.path() + "/missing", first.path(), second.path()};
    EXPECT_EQ(LocalizationManager::tableURL("en", folders), first.path() + "/en.json");
    EXPECT_EQ(LocalizationManager::tableURL("de", folders), second.path() + "/de.json");
    EXPECT_EQ(LocalizationManager::tableURL("fr", folders), std::nullopt);
    // Codes are file names, never paths.
    TestSupport::writeFile(first.path() + "/x.json.json", "{}");
    EXPECT_EQ(LocalizationManager::tableURL("../en", {first.path() + "/sub"}), std::nullopt);
    EXPECT_EQ(LocalizationManager::tableURL("x.json", folders), std::nullopt);
    EXPECT_EQ(LocalizationManager::tableURL("", folders), std::nullopt);
}

TEST(LocalizationManager, InstalledLayoutIsSearchedBeforeTheSourceTree)
{
    const QStringList folders = LocalizationManager::searchFolders("/opt/stikto/bin");
    ASSERT_EQ(folders.size(), 3);
    EXPECT_EQ(folders[0], "/opt/stikto/share/stikto/Localization");
    EXPECT_EQ(folders[1], "/opt/stikto/bin/Localization");
    EXPECT_EQ(folders[2], TestSupport::sourceDir() + QStringLiteral("/Packages/NebrikShared/Resources/Localization"));
}

// The shared instance behind L(), with the project's own tables.
TEST(SharedLocalization, LSwitchesLanguageAtRunTime)
{
    LocalizationManager& shared = LocalizationManager::shared();
    EXPECT_EQ(&shared, &LocalizationManager::shared());
    QSignalSpy spy(&shared, &LocalizationManager::languageChanged);

    shared.apply(AppLanguage::en);
    EXPECT_EQ(L("settings.language.system"), "System Language");
    EXPECT_EQ(displayName(AppLanguage::system), "System Language");
    shared.apply(AppLanguage::de);
    EXPECT_EQ(L("settings.language.system"), "Systemsprache");
    EXPECT_EQ(displayName(AppLanguage::system), "Systemsprache");
    // The native names never change with the interface language.
    EXPECT_EQ(displayName(AppLanguage::ja), "日本語");
    shared.apply(AppLanguage::zhHant);
    EXPECT_EQ(L("settings.language.system"), "跟隨系統");
    EXPECT_EQ(L("no.such.key", 1, "two"), "no.such.key");

    ASSERT_EQ(spy.size(), 3);
    EXPECT_EQ(spy[1][0].value<AppLanguage>(), AppLanguage::de);
    shared.apply(AppLanguage::en);
}

}  // namespace
