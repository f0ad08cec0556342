// Recognition language codes and the tesseract data that reads them.
#include "Platform/Recognition/RecognitionLanguages.h"
#include "TestSupport/TestSupport.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

using Platform::RecognitionLanguages::dataName;
using Platform::RecognitionLanguages::offeredCodes;
using Platform::RecognitionLanguages::Resolution;
using Platform::RecognitionLanguages::resolve;

struct DataCase {
    const char* name;
    QString code;
    std::optional<QString> data;
};
using TestSupport::PrintTo;

class DataNameOfCode : public ::testing::TestWithParam<DataCase> {};

TEST_P(DataNameOfCode, MatchesByLanguageAndChineseScript)
{
    EXPECT_EQ(dataName(GetParam().code), GetParam().data);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DataNameOfCode,
    ::testing::Values(DataCase{"EnglishUS", "en-US", "eng"}, DataCase{"EnglishBare", "en", "eng"},
                      DataCase{"EnglishGB", "en-GB", "eng"}, DataCase{"UpperCase", "EN-us", "eng"},
                      DataCase{"Underscore", "pt_BR", "por"}, DataCase{"Japanese", "ja", "jpn"},
                      DataCase{"Simplified", "zh-Hans", "chi_sim"}, DataCase{"Traditional", "zh-Hant", "chi_tra"},
                      DataCase{"ScriptBeforeRegion", "zh-Hant-CN", "chi_tra"},
                      DataCase{"TaiwanWithoutScript", "zh-TW", "chi_tra"},
                      DataCase{"HongKongUnderscore", "zh_HK", "chi_tra"},
                      DataCase{"MainlandRegion", "zh-CN", "chi_sim"}, DataCase{"ChineseBare", "zh", "chi_sim"},
                      DataCase{"Cantonese", "yue-Hant", "chi_tra"}, DataCase{"Bokmal", "nb-NO", "nor"},
                      DataCase{"Unknown", "tlh", std::nullopt}, DataCase{"Empty", "", std::nullopt},
                      DataCase{"SeparatorFirst", "-en", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RecognitionLanguages, EveryOfferedCodeIsReadByDataOnce)
{
    const QStringList codes = offeredCodes();
    EXPECT_EQ(QSet<QString>(codes.begin(), codes.end()).size(), codes.size());
    for (const QString& code : codes)
        EXPECT_TRUE(dataName(code).has_value()) << code.toStdString();
    // The default languages are among them.
    for (const char* code : {"zh-Hans", "zh-Hant", "en-US"})
        EXPECT_TRUE(codes.contains(QString::fromLatin1(code))) << code;
}

struct ResolveCase {
    const char* name;
    QStringList codes;
    QStringList installed;
    Resolution expected;
};

class ResolveLanguages : public ::testing::TestWithParam<ResolveCase> {};

TEST_P(ResolveLanguages, KeepsOrderLeavesOutMissingAndDuplicates)
{
    EXPECT_EQ(resolve(GetParam().codes, GetParam().installed), GetParam().expected);
}

const QStringList kDefaultData{"chi_sim", "chi_tra", "eng"};

INSTANTIATE_TEST_SUITE_P(Cases, ResolveLanguages,
                         ::testing::Values(ResolveCase{.name = "StoredOrderKept",
                                                       .codes = {"en-US", "zh-Hant", "zh-Hans"},
                                                       .installed = kDefaultData,
                                                       .expected = {{"eng", "chi_tra", "chi_sim"}, {}}},
                                           ResolveCase{.name = "MissingLeftOut",
                                                       .codes = {"ja", "en-US", "fr-FR"},
                                                       .installed = kDefaultData,
                                                       .expected = {{"eng"}, {"ja", "fr-FR"}}},
                                           ResolveCase{.name = "SameDataOnce",
                                                       .codes = {"en-US", "en-GB", "en", "zh-TW", "zh-Hant"},
                                                       .installed = kDefaultData,
                                                       .expected = {{"eng", "chi_tra"}, {}}},
                                           ResolveCase{.name = "UnknownCodeIsMissing",
                                                       .codes = {"tlh", "en-US"},
                                                       .installed = kDefaultData,
                                                       .expected = {{"eng"}, {"tlh"}}},
                                           ResolveCase{.name = "NoneInstalled",
                                                       .codes = {"ja", "ko"},
                                                       .installed = kDefaultData,
                                                       .expected = {{}, {"ja", "ko"}}},
                                           ResolveCase{.name = "NothingInstalled",
                                                       .codes = {"en-US"},
                                                       .installed = {},
                                                       .expected = {{}, {"en-US"}}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
