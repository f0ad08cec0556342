// One-key decoding over a closed set of case names: keys naming no case are
// ignored, and the error text is exact.
#include "Platform/Json/JsonCodec.h"

#include <gtest/gtest.h>

namespace {

namespace Json = Platform::Json;

Json::OneKey decode(const char* text)
{
    return Json::decodeOneKey(Json::parse(QByteArray(text)), {u"today", u"lastDays"});
}

TEST(JsonClosedCases, UnknownKeysDoNotCount)
{
    const Json::OneKey one = decode(R"({"note":1,"lastDays":{"_0":3},"x":{}})");
    EXPECT_EQ(one.caseName, QStringLiteral("lastDays"));
    EXPECT_EQ(one.payload.toObject().value(QStringLiteral("_0")).toInt(), 3);
}

TEST(JsonClosedCases, ExactlyOneCaseOrTheOneKeyError)
{
    for (const char* text : {R"({})", R"({"note":{}})", R"({"today":{},"lastDays":{}})", R"({"Today":{}})"}) {
        try {
            decode(text);
            ADD_FAILURE() << "decoded " << text;
        } catch (const Json::DecodingError& error) {
            EXPECT_STREQ(error.what(), "Invalid number of keys found, expected one.") << text;
        }
    }
}

TEST(JsonClosedCases, NonObjectsAreTypeMismatches)
{
    for (const char* text : {R"({"today":true})", R"({"today":[]})", R"(["today"])", R"("today")"}) {
        try {
            decode(text);
            ADD_FAILURE() << "decoded " << text;
        } catch (const Json::DecodingError& error) {
            EXPECT_STRNE(error.what(), Json::kInvalidNumberOfKeys) << text;
        }
    }
}

}  // namespace
