// The typed user-defaults store: registration domain, conversions, the JSON
// file behind it and what happens when that file is damaged.
#include "Platform/Defaults/UserDefaults.h"
#include "TestSupport/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QUrl>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <ostream>
#include <sys/stat.h>
#include <unistd.h>

using Platform::UserDefaults;
namespace Conv = Platform::DefaultsConversion;

namespace {

using TestSupport::PrintTo;

QJsonObject fileObject(const QString& path)
{
    return QJsonDocument::fromJson(TestSupport::readFile(path)).object();
}

constexpr qint64 kMax = std::numeric_limits<qint64>::max();
constexpr qint64 kMin = std::numeric_limits<qint64>::min();

struct ConversionCase {
    const char* name;
    QVariant value;
    bool asBool;
    qint64 asInteger;
    double asDouble;
    std::optional<QString> asString;
};

class DefaultsConversions : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(DefaultsConversions, ReadEveryStoredTypeAsEveryScalar)
{
    const ConversionCase& c = GetParam();
    EXPECT_EQ(Conv::toBool(c.value), c.asBool);
    EXPECT_EQ(Conv::toInteger(c.value), c.asInteger);
    if (std::isnan(c.asDouble))
        EXPECT_TRUE(std::isnan(Conv::toDouble(c.value)));
    else
        EXPECT_DOUBLE_EQ(Conv::toDouble(c.value), c.asDouble);
    EXPECT_EQ(Conv::toString(c.value), c.asString);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DefaultsConversions,
    ::testing::Values(
        ConversionCase{.name = "missing",
                       .value = QVariant(),
                       .asBool = false,
                       .asInteger = 0,
                       .asDouble = 0.0,
                       .asString = std::nullopt},
        ConversionCase{.name = "true", .value = true, .asBool = true, .asInteger = 1, .asDouble = 1.0, .asString = "1"},
        ConversionCase{
            .name = "false", .value = false, .asBool = false, .asInteger = 0, .asDouble = 0.0, .asString = "0"},
        ConversionCase{.name = "integer",
                       .value = qint64(42),
                       .asBool = true,
                       .asInteger = 42,
                       .asDouble = 42.0,
                       .asString = "42"},
        ConversionCase{
            .name = "zero", .value = qint64(0), .asBool = false, .asInteger = 0, .asDouble = 0.0, .asString = "0"},
        ConversionCase{.name = "negativeInteger",
                       .value = qint64(-7),
                       .asBool = true,
                       .asInteger = -7,
                       .asDouble = -7.0,
                       .asString = "-7"},
        ConversionCase{.name = "fractionTruncates",
                       .value = 3.7,
                       .asBool = true,
                       .asInteger = 3,
                       .asDouble = 3.7,
                       .asString = "3.7"},
        ConversionCase{.name = "negativeFractionTruncatesTowardZero",
                       .value = -3.7,
                       .asBool = true,
                       .asInteger = -3,
                       .asDouble = -3.7,
                       .asString = "-3.7"},
        ConversionCase{.name = "hugeDoubleSaturates",
                       .value = 1e300,
                       .asBool = true,
                       .asInteger = kMax,
                       .asDouble = 1e300,
                       .asString = "1e+300"},
        ConversionCase{.name = "hugeNegativeDoubleSaturates",
                       .value = -1e300,
                       .asBool = true,
                       .asInteger = kMin,
                       .asDouble = -1e300,
                       .asString = "-1e+300"},
        ConversionCase{.name = "nanReadsAsZero",
                       .value = std::nan(""),
                       .asBool = false,
                       .asInteger = 0,
                       .asDouble = std::nan(""),
                       .asString = "nan"},
        ConversionCase{
            .name = "stringYes", .value = "YES", .asBool = true, .asInteger = 0, .asDouble = 0.0, .asString = "YES"},
        ConversionCase{.name = "stringTrueAnyCase",
                       .value = "True",
                       .asBool = true,
                       .asInteger = 0,
                       .asDouble = 0.0,
                       .asString = "True"},
        ConversionCase{
            .name = "stringNo", .value = "no", .asBool = false, .asInteger = 0, .asDouble = 0.0, .asString = "no"},
        ConversionCase{.name = "stringLeadingNumber",
                       .value = " 42abc",
                       .asBool = true,
                       .asInteger = 42,
                       .asDouble = 42.0,
                       .asString = " 42abc"},
        ConversionCase{.name = "stringSignedNumber",
                       .value = "-12",
                       .asBool = true,
                       .asInteger = -12,
                       .asDouble = -12.0,
                       .asString = "-12"},
        ConversionCase{.name = "stringFraction",
                       .value = "3.5e2x",
                       .asBool = true,
                       .asInteger = 3,
                       .asDouble = 350.0,
                       .asString = "3.5e2x"},
        ConversionCase{.name = "stringCommaIsNotADecimalPoint",
                       .value = "1,5",
                       .asBool = true,
                       .asInteger = 1,
                       .asDouble = 1.0,
                       .asString = "1,5"},
        ConversionCase{
            .name = "stringZero", .value = "0", .asBool = false, .asInteger = 0, .asDouble = 0.0, .asString = "0"},
        ConversionCase{
            .name = "stringEmpty", .value = "", .asBool = false, .asInteger = 0, .asDouble = 0.0, .asString = ""},
        ConversionCase{.name = "stringTooLargeSaturates",
                       .value = "99999999999999999999",
                       .asBool = true,
                       .asInteger = kMax,
                       .asDouble = 1e20,
                       .asString = "99999999999999999999"},
        ConversionCase{.name = "stringNanIsNotANumber",
                       .value = "nan",
                       .asBool = false,
                       .asInteger = 0,
                       .asDouble = 0.0,
                       .asString = "nan"},
        ConversionCase{.name = "stringInfIsNotANumber",
                       .value = "inf",
                       .asBool = false,
                       .asInteger = 0,
                       .asDouble = 0.0,
                       .asString = "inf"},
        ConversionCase{.name = "data",
                       .value = QByteArray("1"),
                       .asBool = false,
                       .asInteger = 0,
                       .asDouble = 0.0,
                       .asString = std::nullopt},
        ConversionCase{.name = "list",
                       .value = QVariantList{1},
                       .asBool = false,
                       .asInteger = 0,
                       .asDouble = 0.0,
                       .asString = std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UserDefaults, RegistrationDomainIsReadButNeverWritten)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/defaults.json";
    {
        UserDefaults defaults(path);
        defaults.registerDefaults({{"pinOpacity", 90}, {"theme", "dark"}});
        EXPECT_EQ(defaults.integer("pinOpacity"), 90);
        EXPECT_FALSE(defaults.hasPersistentValue("pinOpacity"));
        EXPECT_TRUE(defaults.synchronize());
        EXPECT_FALSE(QFile::exists(path)) << "registering alone writes nothing";

        ASSERT_TRUE(defaults.set("pinOpacity", 50));
        EXPECT_EQ(defaults.integer("pinOpacity"), 50);
        ASSERT_TRUE(defaults.synchronize());
        EXPECT_EQ(fileObject(path), (QJsonObject{{"pinOpacity", 50}}));

        defaults.remove("pinOpacity");
        EXPECT_EQ(defaults.integer("pinOpacity"), 90) << "removal uncovers the registered value";
        EXPECT_EQ(defaults.string("theme"), "dark");
        ASSERT_TRUE(defaults.synchronize());
        EXPECT_EQ(fileObject(path), QJsonObject());
    }
    UserDefaults reopened(path);
    EXPECT_EQ(reopened.object("pinOpacity"), QVariant());
    EXPECT_EQ(reopened.persistentKeys(), QStringList());
}

TEST(UserDefaults, RemovalReportsOnlyRealChanges)
{
    UserDefaults defaults;
    QSignalSpy changed(&defaults, &UserDefaults::valueChanged);
    defaults.set("a", true);
    defaults.remove("a");
    defaults.remove("a");
    defaults.remove("never");
    ASSERT_EQ(changed.size(), 2);
    EXPECT_EQ(changed.at(1).at(0).toString(), "a");
    EXPECT_FALSE(defaults.hasPersistentValue("a"));
    EXPECT_EQ(defaults.object("a"), QVariant());
    defaults.set("b", 1);
    defaults.set("b", QVariant());  // an invalid value removes too
    EXPECT_FALSE(defaults.hasPersistentValue("b"));
}

TEST(UserDefaults, EveryTypeSurvivesAReloadUnchanged)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/defaults.json";
    const QDateTime date(QDate(2025, 6, 30), QTime(23, 59, 58, 123), QTimeZone::utc());
    const QVariantMap values{
        {"bool", true},
        {"int", qint64(-12)},
        {"bigInt", qint64(9007199254740993LL)},
        {"double", 0.1},
        {"string", QStringLiteral("Grüße / \"quoted\"")},
        {"data", QByteArray("\x00\x01\xFFpng", 6)},
        {"date", date},
        {"strings", QStringList{"a", "b"}},
        {"mixed", QVariantList{1, "two", QVariantList{3.5}, QVariantMap{{"k", false}}}},
        {"dict", QVariantMap{{"x", 1}, {"when", date}, {"blob", QByteArray("z")}}},
    };
    {
        UserDefaults first(path);
        for (auto it = values.begin(); it != values.end(); ++it)
            ASSERT_TRUE(first.set(it.key(), it.value())) << qPrintable(it.key());
    }  // the destructor writes what is pending

    const UserDefaults second(path);
    EXPECT_EQ(second.persistentKeys().size(), values.size());
    EXPECT_TRUE(second.boolValue("bool"));
    EXPECT_EQ(second.integer("int"), -12);
    EXPECT_EQ(second.integer("bigInt"), 9007199254740993LL);
    EXPECT_EQ(second.doubleValue("double"), 0.1);
    EXPECT_EQ(second.string("string"), QStringLiteral("Grüße / \"quoted\""));
    EXPECT_EQ(second.data("data"), QByteArray("\x00\x01\xFFpng", 6));
    EXPECT_EQ(second.date("date"), date);
    EXPECT_EQ(second.stringArray("strings"), (QStringList{"a", "b"}));
    EXPECT_EQ(second.array("mixed"), values["mixed"].toList());
    EXPECT_EQ(second.dictionary("dict"), values["dict"].toMap());
    // A list that is not all strings is no string array.
    EXPECT_EQ(second.stringArray("mixed"), std::nullopt);
    // Typed reads of the wrong kind give nothing.
    EXPECT_EQ(second.data("string"), std::nullopt);
    EXPECT_EQ(second.date("double"), std::nullopt);
    EXPECT_EQ(second.dictionary("mixed"), std::nullopt);
}

TEST(UserDefaults, AValueReadsTheSameBeforeAndAfterAReload)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/defaults.json";
    UserDefaults first(path);
    first.set("small", int(5));
    first.set("float", 1.5f);
    first.set("list", QStringList{"x"});
    ASSERT_TRUE(first.synchronize());
    const UserDefaults second(path);
    for (const char* key : {"small", "float", "list"})
        EXPECT_EQ(first.object(key), second.object(key)) << key;
}

TEST(UserDefaults, ChangesInOneTurnOfTheEventLoopAreWrittenTogether)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/defaults.json";
    UserDefaults defaults(path);
    defaults.set("a", 1);
    defaults.set("b", 2);
    defaults.set("c", 3);
    EXPECT_FALSE(QFile::exists(path)) << "nothing is written while the burst is still running";
    ASSERT_TRUE(TestSupport::waitUntil([&] { return QFile::exists(path); }, 2000));
    EXPECT_EQ(fileObject(path), (QJsonObject{{"a", 1}, {"b", 2}, {"c", 3}}));
}

TEST(UserDefaults, WritesA0600FileInA0700Folder)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/app.nebrik.stikto/defaults.json";
    UserDefaults defaults(path);
    defaults.set("k", "v");
    ASSERT_TRUE(defaults.synchronize());
    EXPECT_EQ(TestSupport::fileMode(path), 0600);
    EXPECT_EQ(TestSupport::fileMode(dir.path() + "/app.nebrik.stikto"), 0700);
}

struct RefusedCase {
    const char* name;
    QVariant value;
};

class UserDefaultsRefusal : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(UserDefaultsRefusal, KeepsTheOldValue)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/defaults.json";
    UserDefaults defaults(path);
    ASSERT_TRUE(defaults.set("k", 7));
    QSignalSpy changed(&defaults, &UserDefaults::valueChanged);
    EXPECT_FALSE(defaults.set("k", GetParam().value));
    EXPECT_EQ(defaults.integer("k"), 7);
    EXPECT_EQ(changed.size(), 0);
    ASSERT_TRUE(defaults.synchronize());
    EXPECT_EQ(fileObject(path), (QJsonObject{{"k", 7}}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UserDefaultsRefusal,
    ::testing::Values(RefusedCase{"nan", std::nan("")},
                      RefusedCase{"infinity", std::numeric_limits<double>::infinity()},
                      RefusedCase{"floatInfinity", std::numeric_limits<float>::infinity()},
                      RefusedCase{"nanInsideList", QVariantList{1, std::nan("")}},
                      RefusedCase{"infinityInsideDictionary",
                                  QVariantMap{{"a", QVariantMap{{"b", -std::numeric_limits<double>::infinity()}}}}},
                      RefusedCase{"invalidDate", QDateTime()},
                      RefusedCase{"unsupportedType", QUrl("https://example.org")},
                      RefusedCase{"unsupportedTypeInsideList", QVariantList{QUrl("https://example.org")}}),
    [](const auto& info) { return std::string(info.param.name); });

struct DamagedCase {
    const char* name;
    QByteArray content;
};

class UserDefaultsDamagedFile : public ::testing::TestWithParam<DamagedCase> {};

TEST_P(UserDefaultsDamagedFile, IsMovedAsideAndNeverOverwritten)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/defaults.json";
    ASSERT_TRUE(TestSupport::writeFile(path, GetParam().content));
    {
        UserDefaults defaults(path);
        EXPECT_EQ(defaults.persistentKeys(), QStringList());
        defaults.set("fresh", true);
        ASSERT_TRUE(defaults.synchronize());
    }
    const QStringList aside = QDir(dir.path()).entryList({"defaults.json.corrupt-*"}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(TestSupport::readFile(dir.path() + "/" + aside.first()), GetParam().content);
    EXPECT_EQ(fileObject(path), (QJsonObject{{"fresh", true}}));
}

// A value of millions of small arrays: gigabytes once built as one JSON tree.
QByteArray swollenSettings()
{
    return R"({"a": 1, "list": [)" + QByteArray("[0,0],").repeated(1000000) + "[0]]}";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UserDefaultsDamagedFile,
    ::testing::Values(DamagedCase{"truncated", "{\"a\": 1, \"b\""}, DamagedCase{"notJson", "bplist00\x01\x02"},
                      DamagedCase{"arrayAtTop", "[1, 2]"}, DamagedCase{"empty", ""},
                      DamagedCase{"swollen", swollenSettings()},
                      DamagedCase{"nestedTooDeep", "{\"a\": " + QByteArray(40, '[') + QByteArray(40, ']') + "}"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UserDefaults, AFolderInPlaceOfTheFileIsMovedAsideToo)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/defaults.json";
    ASSERT_TRUE(TestSupport::writeFile(path + "/inside.txt", "keep me"));
    UserDefaults defaults(path);
    defaults.set("k", 1);
    ASSERT_TRUE(defaults.synchronize());
    const QStringList aside = QDir(dir.path()).entryList({"defaults.json.corrupt-*"}, QDir::Dirs);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(TestSupport::readFile(dir.path() + "/" + aside.first() + "/inside.txt"), "keep me");
    EXPECT_EQ(fileObject(path), (QJsonObject{{"k", 1}}));
}

// Values another version (or a hand edit) stored that this build cannot hold as
// they stand: each is written back exactly as read, until its key is set anew.
TEST(UserDefaults, ValuesThisVersionCannotRepresentSurviveASave)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/defaults.json";
    const QByteArray stored = R"({
        "listWithNull": [1, null, "x"],
        "mapWithNull": {"a": null, "b": 2},
        "nullAlone": null,
        "dateOutOfRange": {"$date": 1e300},
        "nestedDate": [{"when": {"$date": -1e300}}],
        "dataNotBase64": {"$data": "not base64!"},
        "dataUnpadded": {"$data": "QQ"},
        "plain": 5,
        "setAnew": [null],
        "removed": {"$data": "***"}
    })";
    ASSERT_TRUE(TestSupport::writeFile(path, stored));
    const QJsonObject original = QJsonDocument::fromJson(stored).object();

    QStringList warnings;
    static QStringList* sink = nullptr;
    sink = &warnings;
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) { sink->append(text); });
    {
        UserDefaults defaults(path);
        EXPECT_EQ(defaults.integer("plain"), 5);
        EXPECT_EQ(defaults.array("listWithNull")->size(), 3);
        EXPECT_EQ(defaults.date("dateOutOfRange"), std::nullopt);
        defaults.set("setAnew", QVariantList{1});
        defaults.remove("removed");
        defaults.set("added", true);
        ASSERT_TRUE(defaults.synchronize());
    }
    qInstallMessageHandler(previous);

    QJsonObject expected = original;
    expected.insert("setAnew", QJsonArray{1});
    expected.remove("removed");
    expected.insert("added", true);
    EXPECT_EQ(fileObject(path), expected);
    // Each such value is reported once, by key.
    for (const char* key :
         {"listWithNull", "mapWithNull", "nullAlone", "dateOutOfRange", "nestedDate", "dataNotBase64", "dataUnpadded"})
        EXPECT_EQ(warnings.filter(QStringLiteral("\"%1\"").arg(QLatin1String(key))).size(), 1) << key;
    EXPECT_TRUE(warnings.filter("\"plain\"").isEmpty());

    // The next load finds the same values again.
    UserDefaults reloaded(path);
    reloaded.set("another", 1);
    ASSERT_TRUE(reloaded.synchronize());
    expected.insert("another", 1);
    EXPECT_EQ(fileObject(path), expected);
}

TEST(UserDefaults, ASettingsFileThatIsNoFileNeitherBlocksNorIsLost)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/defaults.json";
    ASSERT_TRUE(TestSupport::makeFifo(path));
    bool saved = false;
    EXPECT_TRUE(TestSupport::finishesWithoutBlocking(path, [&] {
        UserDefaults defaults(path);
        defaults.set("k", 1);
        saved = defaults.synchronize();
    })) << "loading the settings waited on a FIFO";
    EXPECT_TRUE(saved);
    const QStringList aside = TestSupport::movedAside(path);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(TestSupport::entryKind(dir.path() + "/" + aside.first()), "fifo");
    EXPECT_EQ(fileObject(path), (QJsonObject{{"k", 1}}));
}

TEST(UserDefaults, ASettingsFileKeptElsewhereStaysLinked)
{
    QTemporaryDir dir;
    const QString kept = dir.path() + "/dotfiles/defaults.json";
    ASSERT_TRUE(TestSupport::writeFile(kept, R"({"k": 1})"));
    const QString path = dir.path() + "/config/defaults.json";
    ASSERT_TRUE(QDir().mkpath(dir.path() + "/config"));
    ASSERT_TRUE(QFile::link(kept, path));
    UserDefaults defaults(path);
    EXPECT_EQ(defaults.integer("k"), 1);
    defaults.set("k", 2);
    ASSERT_TRUE(defaults.synchronize());
    EXPECT_EQ(TestSupport::entryKind(path), "link");
    EXPECT_EQ(fileObject(kept), (QJsonObject{{"k", 2}}));
}

TEST(UserDefaults, StandardLivesInTheConfigFolderAndTestsCanReplaceIt)
{
    TestSupport::ScopedHome home;
    UserDefaults& real = UserDefaults::standard();
    EXPECT_EQ(real.filePath(), home.configHome() + "/app.nebrik.stikto/defaults.json");
    UserDefaults memory;
    UserDefaults::setStandardForTesting(&memory);
    EXPECT_EQ(&UserDefaults::standard(), &memory);
    UserDefaults::standard().set("k", 1);
    EXPECT_FALSE(real.hasPersistentValue("k"));
    UserDefaults::setStandardForTesting(nullptr);
    EXPECT_EQ(&UserDefaults::standard(), &real);
}

}  // namespace
