// One pair row of the on-device engine over a fake pair service: the states a
// check ends in, a download and the check after it, a failed install and its
// retry, a check for a pair the row no longer shows, and no apertium at all.
#include "Capture/Translation/Settings/FakeTranslationSettingsServices.h"
#include "NebrikShared/Capture/Translation/Settings/LanguagePackRowModel.h"
#include "NebrikShared/Shared/Localization/LocalizationManager.h"

#include <gtest/gtest.h>

using namespace NebrikShared;
using NebrikShared::Testing::FakeTranslationSettings;
using Row = LanguagePackRowModel;
using Found = AppleTranslationPacks::Status;

namespace {

class LanguagePackRowModelTest : public ::testing::Test {
protected:
    LanguagePackRowModelTest() { LocalizationManager::shared().apply(AppLanguage::en); }
    std::shared_ptr<FakeTranslationSettings> fake = std::make_shared<FakeTranslationSettings>();
    Row row{FakeTranslationSettings::services(fake)};
};

}  // namespace

TEST_F(LanguagePackRowModelTest, ACheckEndsInTheStateThePairHas)
{
    for (const auto& [found, status] : {std::pair{Found::installed, Row::Status::installed},
                                        std::pair{Found::downloadable, Row::Status::downloadable},
                                        std::pair{Found::unsupported, Row::Status::unsupported}}) {
        Row each(FakeTranslationSettings::services(fake));
        each.setPair("en", "es");
        EXPECT_EQ(each.status(), Row::Status::checking);
        ASSERT_FALSE(fake->checks.isEmpty());
        EXPECT_EQ(fake->checks.last().source, "en");
        EXPECT_EQ(fake->checks.last().target, "es");
        fake->checks.takeLast().done(found);
        EXPECT_EQ(each.status(), status);
    }
    row.setPair("en", "es");
    fake->checks.takeLast().done(Found::installed);
    EXPECT_EQ(row.title(), "English → Spanish");
    EXPECT_EQ(row.description(), "Installed");
    // The same pair again checks nothing.
    row.setPair("en", "es");
    EXPECT_TRUE(fake->checks.isEmpty());
}

TEST_F(LanguagePackRowModelTest, ADownloadDisablesItselfAndChecksAgainWhenTheInstallEnds)
{
    row.setPair("fr", "es");
    fake->checks.takeLast().done(Found::downloadable);
    row.download();
    EXPECT_TRUE(row.isDownloading());
    EXPECT_EQ(row.status(), Row::Status::downloadable);
    row.download();
    ASSERT_EQ(fake->downloads.size(), 1);
    EXPECT_EQ(fake->downloads[0].source, "fr");
    EXPECT_EQ(fake->downloads[0].target, "es");
    fake->downloads.takeFirst().done(true);
    EXPECT_FALSE(row.isDownloading());
    EXPECT_EQ(row.status(), Row::Status::checking);
    fake->checks.takeLast().done(Found::installed);
    EXPECT_EQ(row.status(), Row::Status::installed);
}

TEST_F(LanguagePackRowModelTest, AFailedInstallShowsFailedUntilRetryChecksAgain)
{
    row.setPair("fr", "es");
    fake->checks.takeLast().done(Found::downloadable);
    row.download();
    fake->downloads.takeFirst().done(false);
    EXPECT_EQ(row.status(), Row::Status::failed);
    EXPECT_FALSE(row.isDownloading());
    EXPECT_EQ(row.description(), "Installing failed");
    EXPECT_TRUE(fake->checks.isEmpty());
    row.refresh();
    EXPECT_EQ(row.status(), Row::Status::checking);
    fake->checks.takeLast().done(Found::downloadable);
    EXPECT_EQ(row.status(), Row::Status::downloadable);
}

TEST_F(LanguagePackRowModelTest, AnAnswerForAPairTheRowNoLongerShowsIsDropped)
{
    row.setPair("es", "fr");
    row.setPair("de", "es");
    ASSERT_EQ(fake->checks.size(), 2);
    fake->checks[0].done(Found::downloadable);
    EXPECT_EQ(row.status(), Row::Status::checking);
    fake->checks[1].done(Found::unsupported);
    EXPECT_EQ(row.status(), Row::Status::unsupported);
    // An install that ends after the pair changed leaves the new pair's state.
    row.setPair("fr", "es");
    fake->checks.last().done(Found::downloadable);
    row.download();
    row.setPair("en", "es");
    fake->checks.last().done(Found::installed);
    fake->downloads.takeFirst().done(false);
    EXPECT_EQ(row.status(), Row::Status::installed);
    EXPECT_FALSE(row.isDownloading());
}

TEST_F(LanguagePackRowModelTest, WithoutApertiumEveryCheckIsUnsupportedAtOnceAndNothingDownloads)
{
    fake->apertium = false;
    row.setPair("en", "es");
    EXPECT_EQ(row.status(), Row::Status::unsupported);
    EXPECT_TRUE(fake->checks.isEmpty());
    row.download();
    EXPECT_TRUE(fake->downloads.isEmpty());
    EXPECT_FALSE(row.isDownloading());
}
