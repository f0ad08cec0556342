// Enumerations with raw values through one table each: text and integer raw
// values, an enumeration declared inside a class, exact matching only, and the
// compile-time check on a table.
#include "Platform/Enum/RawEnum.h"
#include "Platform/Json/JsonCodec.h"
#include "TestSupport/TestSupport.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <limits>

namespace Fixture {

// A raw value that is not the case name, and one that differs only in case.
enum class Language : std::uint8_t { en, zhHant, system };
Platform::RawTexts<u"en", u"zh-Hant", u"System"> rawValues(Language);

enum class Status { pending, done, failed };
Platform::RawNumbers<0, 1, 2> rawValues(Status);

struct Config {
    enum class Mode { blacklist, whitelist };
    friend Platform::RawTexts<u"blacklist", u"whitelist"> rawValues(Mode);
};

// An enumeration without a table.
enum class Unlisted { a, b };

}  // namespace Fixture

namespace {

using Fixture::Config;
using Fixture::Language;
using Fixture::Status;
using Platform::allCases;
using Platform::fromRaw;
using Platform::toRaw;

TEST(RawEnum, TextRawValuesRoundTripInDeclarationOrder)
{
    EXPECT_EQ(allCases<Language>(), (QList<Language>{Language::en, Language::zhHant, Language::system}));
    EXPECT_EQ(allCases<Config::Mode>(), (QList<Config::Mode>{Config::Mode::blacklist, Config::Mode::whitelist}));
    const QStringList raws{"en", "zh-Hant", "System"};
    for (qsizetype i = 0; i < raws.size(); ++i) {
        EXPECT_EQ(toRaw(allCases<Language>()[i]), raws[i]);
        EXPECT_EQ(fromRaw<Language>(raws[i]), allCases<Language>()[i]);
    }
    EXPECT_EQ(toRaw(Config::Mode::whitelist), QStringLiteral("whitelist"));
    EXPECT_EQ(fromRaw<Config::Mode>(u"blacklist"), Config::Mode::blacklist);
}

TEST(RawEnum, OnlyTheExactTextMatches)
{
    for (const QString& raw :
         {QStringLiteral("zhHant"), QStringLiteral("zh-hant"), QStringLiteral("ZH-HANT"), QStringLiteral(" zh-Hant"),
          QStringLiteral("zh-Hant\n"), QStringLiteral("system"), QStringLiteral("Language::en"),
          QStringLiteral("Language.en"), QStringLiteral("1"), QString(), QStringLiteral("en\u0000")}) {
        EXPECT_EQ(fromRaw<Language>(raw), std::nullopt) << raw.toStdString();
    }
}

TEST(RawEnum, IntegerRawValues)
{
    EXPECT_EQ(toRaw(Status::failed), 2);
    EXPECT_EQ(fromRaw<Status>(0), Status::pending);
    EXPECT_EQ(fromRaw<Status>(2), Status::failed);
    for (qint64 raw : {qint64(-1), qint64(3), qint64(1) << 32, std::numeric_limits<qint64>::min()})
        EXPECT_EQ(fromRaw<Status>(raw), std::nullopt) << raw;
}

TEST(RawEnum, AValueOutsideTheTableHasNoRawValue)
{
    EXPECT_EQ(toRaw(Language(7)), QString());
    EXPECT_EQ(toRaw(Status(9)), 9);
}

// The check that makes a table a compile error, on a table that fails it.
namespace Checks {
using Platform::RawEnumDetail::distinctRawValues;
static_assert(distinctRawValues(Platform::RawTexts<u"en", u"zh-Hant", u"EN">::values));
static_assert(!distinctRawValues(Platform::RawTexts<u"en", u"zh-Hant", u"en">::values));
static_assert(!distinctRawValues(Platform::RawNumbers<0, 1, 0>::values));
static_assert(Platform::RawEnum<Language> && Platform::RawEnum<Config::Mode>);
static_assert(!Platform::RawEnum<int> && !Platform::RawEnum<Fixture::Unlisted>);
}  // namespace Checks

TEST(RawEnum, JsonNamesTheTypeAndTheTextItCannotRead)
{
    EXPECT_EQ(Platform::Json::caseFromRaw<Config::Mode>(QStringLiteral("whitelist"), "Mode"), Config::Mode::whitelist);
    try {
        Platform::Json::caseFromRaw<Config::Mode>(QStringLiteral("Whitelist"), "Mode");
        ADD_FAILURE() << "read an inexact raw value";
    } catch (const Platform::Json::DecodingError& error) {
        EXPECT_STREQ(error.what(), "Cannot initialize Mode from invalid String value Whitelist");
    }
}

}  // namespace
