// The retention policy's JSON form and cutting text to a byte budget by whole
// characters.
#include "NebrikCore/Models/RetentionPolicy.h"
#include "NebrikCore/Models/StoragePolicy.h"
#include "Platform/Json/JsonCodec.h"
#include "TestSupport/TestSupport.h"

#include <gtest/gtest.h>

using namespace NebrikCore;

namespace {

namespace Json = Platform::Json;
using Count = RetentionPolicy::Count;
using Age = RetentionPolicy::Age;
using TestSupport::PrintTo;

RetentionPolicy read(const char* text)
{
    return RetentionPolicy::fromJson(Json::parse(QByteArray(text)));
}

TEST(RetentionPolicyJson, DefaultWritesTheDocumentedFormAndReadsBack)
{
    const RetentionPolicy& policy = RetentionPolicy::defaultPolicy();
    EXPECT_EQ(Json::write(policy.toJson()),
              R"({"age":{"forever":{}},"attachmentByteCap":1073741824,"count":{"unlimited":{}}})");
    EXPECT_EQ(read(R"({"count":{"unlimited":{}},"age":{"forever":{}},"attachmentByteCap":1073741824})"), policy);
    for (Count count : allCases<Count>())
        for (Age age : allCases<Age>()) {
            const RetentionPolicy p{count, age, 5};
            EXPECT_EQ(RetentionPolicy::fromJson(p.toJson()), p);
        }
}

TEST(RetentionPolicyJson, ReadingRules)
{
    // A case object may hold anything besides its one case key.
    EXPECT_EQ(read(R"({"count":{"n100":{"x":1},"other":2},"age":{"d7":{}},"attachmentByteCap":0,"extra":1})"),
              (RetentionPolicy{Count::n100, Age::d7, 0}));

    struct Failure {
        const char* json;
        const char* error;
    };
    const Failure failures[] = {
        {.json = R"({"count":{"n100":{}},"age":{"d7":{}}})", .error = ""},  // attachmentByteCap is required
        {.json = R"({"count":"n100","age":{"d7":{}},"attachmentByteCap":1})", .error = ""},
        {.json = R"({"count":{"n100":{},"n500":{}},"age":{"d7":{}},"attachmentByteCap":1})",
         .error = Json::kInvalidNumberOfKeys},
        {.json = R"({"count":{},"age":{"d7":{}},"attachmentByteCap":1})", .error = Json::kInvalidNumberOfKeys},
        {.json = R"({"count":{"n100":{}},"age":{"d2":{}},"attachmentByteCap":1})", .error = Json::kInvalidNumberOfKeys},
        {.json = R"({"count":{"n100":true},"age":{"d7":{}},"attachmentByteCap":1})", .error = ""},
        {.json = R"({"count":{"n100":{}},"age":{"d7":{}},"attachmentByteCap":1.5})", .error = ""},
    };
    for (const Failure& f : failures) {
        try {
            read(f.json);
            ADD_FAILURE() << "read: " << f.json;
        } catch (const Json::DecodingError& error) {
            if (*f.error) {
                EXPECT_STREQ(error.what(), f.error) << f.json;
            }
        }
    }
}

TEST(RetentionPolicyTest, LimitsAndSeconds)
{
    EXPECT_EQ(RetentionPolicy::limit(Count::n100), 100);
    EXPECT_EQ(RetentionPolicy::limit(Count::n500), 500);
    EXPECT_EQ(RetentionPolicy::limit(Count::n2000), 2000);
    EXPECT_FALSE(RetentionPolicy::limit(Count::unlimited).has_value());
    EXPECT_EQ(RetentionPolicy::seconds(Age::d1), 86400.0);
    EXPECT_EQ(RetentionPolicy::seconds(Age::d30), 2592000.0);
    EXPECT_EQ(RetentionPolicy::seconds(Age::d90), 7776000.0);
    EXPECT_FALSE(RetentionPolicy::seconds(Age::forever).has_value());
    EXPECT_NE(qHash(RetentionPolicy{Count::n100, Age::d1, 1}), qHash(RetentionPolicy{Count::n100, Age::d7, 1}));
}

struct CutCase {
    const char* name;
    QString text;
    qint64 limit;
    QString expected;
};

class TruncateToByteLimit : public ::testing::TestWithParam<CutCase> {};

TEST_P(TruncateToByteLimit, KeepsWholeCharacters)
{
    EXPECT_EQ(StoragePolicy::truncateToByteLimit(GetParam().text, GetParam().limit), GetParam().expected);
}

const QString kHello = QStringLiteral("h\u00e9llo");                                   // 6 bytes
const QString kCombining = QStringLiteral("e\u0301");                                  // 3 bytes, one character
const QString kFamily = QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467");  // 18 bytes, one character
const QString kFlag = QStringLiteral("\U0001F1E9\U0001F1EA");                          // 8 bytes, one character

INSTANTIATE_TEST_SUITE_P(
    Texts, TruncateToByteLimit,
    ::testing::Values(
        CutCase{.name = "AccentCutAfterH", .text = kHello, .limit = 2, .expected = QStringLiteral("h")},
        CutCase{.name = "AccentKept", .text = kHello, .limit = 3, .expected = QStringLiteral("h\u00e9")},
        CutCase{.name = "FitsExactly", .text = kHello, .limit = 6, .expected = kHello},
        CutCase{.name = "FitsEasily", .text = kHello, .limit = 100, .expected = kHello},
        CutCase{.name = "CombiningNeverSplit", .text = kCombining, .limit = 2, .expected = QString()},
        CutCase{.name = "CombiningAfterBase",
                .text = QStringLiteral("ae\u0301\u0323b"),
                .limit = 5,
                .expected = QStringLiteral("a")},
        CutCase{.name = "CombiningWhole",
                .text = QStringLiteral("ae\u0301\u0323b"),
                .limit = 6,
                .expected = QStringLiteral("ae\u0301\u0323")},
        CutCase{.name = "EmojiTooLong", .text = QStringLiteral("\U0001F600"), .limit = 3, .expected = QString()},
        CutCase{.name = "EmojiFits",
                .text = QStringLiteral("a\U0001F600b"),
                .limit = 5,
                .expected = QStringLiteral("a\U0001F600")},
        CutCase{.name = "ZwjSequenceIsOneCharacter",
                .text = QStringLiteral("x") + kFamily,
                .limit = 18,
                .expected = QStringLiteral("x")},
        CutCase{.name = "ZwjSequenceWhole",
                .text = QStringLiteral("x") + kFamily + QStringLiteral("y"),
                .limit = 19,
                .expected = QStringLiteral("x") + kFamily},
        CutCase{.name = "FlagNotHalved", .text = kFlag + kFlag, .limit = 12, .expected = kFlag},
        CutCase{
            .name = "CrLfStaysTogether", .text = QStringLiteral("a\r\nb"), .limit = 2, .expected = QStringLiteral("a")},
        CutCase{.name = "ZeroLimit", .text = QStringLiteral("abc"), .limit = 0, .expected = QString()},
        CutCase{.name = "NegativeLimit", .text = QStringLiteral("abc"), .limit = -5, .expected = QString()},
        CutCase{.name = "EmptyText", .text = QString(), .limit = -1, .expected = QString()},
        CutCase{.name = "EmptyTextZero", .text = QString(), .limit = 0, .expected = QString()}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StoragePolicyTest, Constants)
{
    EXPECT_EQ(StoragePolicy::inlineBlobThreshold, 32768);
    EXPECT_EQ(StoragePolicy::plainTextIndexLimit, 8192);
    EXPECT_EQ(StoragePolicy::ocrTextIndexLimit, 16384);
    EXPECT_EQ(StoragePolicy::previewInitialLimit, 8192);
    EXPECT_EQ(StoragePolicy::previewChunkSize, 65536);
}

}  // namespace
