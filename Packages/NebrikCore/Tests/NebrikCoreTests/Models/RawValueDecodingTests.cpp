// A stored record with a text its enumeration has no case for fails with an
// error naming the enumeration and the text, whichever record holds it.
#include "NebrikCore/Models/CaptureConfig.h"
#include "NebrikCore/Models/CategoryRule.h"
#include "NebrikCore/Models/ClipItem.h"
#include "NebrikCore/Models/FilterCategory.h"
#include "Platform/Json/JsonCodec.h"
#include "TestSupport/TestSupport.h"

#include <QJsonArray>
#include <QJsonObject>
#include <functional>
#include <gtest/gtest.h>

using namespace NebrikCore;

namespace {

using TestSupport::PrintTo;

QJsonObject with(QJsonObject object, const QString& key, const QJsonValue& value)
{
    object.insert(key, value);
    return object;
}

struct InvalidRawCase {
    const char* name;
    std::function<void()> decode;
    const char* error;
};

class InvalidRawValue : public ::testing::TestWithParam<InvalidRawCase> {};

TEST_P(InvalidRawValue, NamesTheEnumerationAndTheText)
{
    try {
        GetParam().decode();
        ADD_FAILURE() << "decoded";
    } catch (const Platform::Json::DecodingError& error) {
        EXPECT_STREQ(error.what(), GetParam().error);
    }
}

const QJsonObject clip = ClipItem().toJson();
const QJsonObject category = FilterCategory::builtinDefaults().first().toJson();

INSTANTIATE_TEST_SUITE_P(
    Records, InvalidRawValue,
    ::testing::Values(
        InvalidRawCase{"clipKind", [] { ClipItem::fromJson(with(clip, "kind", "Text")); },
                       "Cannot initialize ClipKind from invalid String value Text"},
        InvalidRawCase{"clipSubkind", [] { ClipItem::fromJson(with(clip, "subkind", "code ")); },
                       "Cannot initialize ClipSubkind from invalid String value code "},
        InvalidRawCase{"captureMode",
                       [] { CaptureConfig::fromJson(with(CaptureConfig().toJson(), "mode", "greylist")); },
                       "Cannot initialize Mode from invalid String value greylist"},
        InvalidRawCase{"categoryKind", [] { FilterCategory::fromJson(with(category, "kind", "Manual")); },
                       "Cannot initialize CategoryKind from invalid String value Manual"},
        InvalidRawCase{"combinator",
                       [] { CategoryRule::fromJson(with(CategoryRule::matchAll().toJson(), "combinator", "none")); },
                       "Cannot initialize Combinator from invalid String value none"},
        InvalidRawCase{"predicateKind",
                       [] {
                           CategoryPredicate::fromJson(
                               QJsonObject{{"type", QJsonObject{{"kinds", QJsonArray{"text", "ClipKind.link"}},
                                                                {"subkinds", QJsonArray{}}}}});
                       },
                       "Cannot initialize ClipKind from invalid String value ClipKind.link"},
        InvalidRawCase{"predicateSubkind",
                       [] {
                           CategoryPredicate::fromJson(QJsonObject{{"subkind", QJsonObject{{"_0", QJsonArray{""}}}}});
                       },
                       "Cannot initialize ClipSubkind from invalid String value "}));

}  // namespace
