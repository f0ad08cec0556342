// Names and formats of delivered recordings.
#include "NebrikShared/Capture/Recording/RecordingDestination.h"
#include "NebrikShared/Capture/Recording/RecordingError.h"
#include "NebrikShared/Shared/System/BuildTarget.h"
#include "Platform/Defaults/UserDefaults.h"

#include <QLocale>
#include <gtest/gtest.h>

using namespace NebrikShared;

namespace {

class RecordingDestinationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        BuildTarget::setCurrentForTesting(BuildTarget::stiktoDirect);
        QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::Egypt));
    }
    void TearDown() override
    {
        BuildTarget::setCurrentForTesting(std::nullopt);
        QLocale::setDefault(QLocale::c());
    }
};

TEST_F(RecordingDestinationTest, FileNamesInTheGivenTimeZoneWithAsciiDigits)
{
    const QDateTime utc(QDate(2024, 3, 5), QTime(13, 7, 9), QTimeZone::utc());
    const QTimeZone berlin("Europe/Berlin");
    EXPECT_EQ(RecordingDestination::fileName(utc, "mp4", berlin), "Stikto Recording 2024-03-05 at 14.07.09.mp4");
    EXPECT_EQ(RecordingDestination::fileName(utc, "mp4", QTimeZone("America/New_York")),
              "Stikto Recording 2024-03-05 at 08.07.09.mp4");
    EXPECT_EQ(RecordingDestination::fileName(utc, "", berlin), "Stikto Recording 2024-03-05 at 14.07.09.")
        << "an empty extension leaves the dot";
    EXPECT_EQ(RecordingDestination::fileName(utc, ".GIF", berlin), "Stikto Recording 2024-03-05 at 14.07.09..GIF");
    EXPECT_EQ(RecordingDestination::audioFileName(utc, "m4a", berlin), "Stikto Audio 2024-03-05 at 14.07.09.m4a");
    EXPECT_EQ(RecordingDestination::recoveredFileName(utc, berlin),
              "Stikto Recording 2024-03-05 at 14.07.09 (recovered).mp4");
    const QDateTime evening(QDate(2024, 12, 31), QTime(23, 59, 59), QTimeZone::utc());
    EXPECT_EQ(RecordingDestination::fileName(evening, "mp4", QTimeZone::utc()),
              "Stikto Recording 2024-12-31 at 23.59.59.mp4")
        << "24-hour time";
}

TEST_F(RecordingDestinationTest, PreferredFormat)
{
    Platform::UserDefaults defaults;
    EXPECT_EQ(RecordingFormats::loadPreferred(defaults), RecordingFormat::mp4) << "nothing stored";
    const struct {
        const char* stored;
        RecordingFormat format;
    } cases[] = {{"gif", RecordingFormat::gif},
                 {"GIF", RecordingFormat::mp4},
                 {"mp4", RecordingFormat::mp4},
                 {"webm", RecordingFormat::mp4}};
    for (const auto& c : cases) {
        defaults.set("recording.format", QString::fromLatin1(c.stored));
        EXPECT_EQ(RecordingFormats::loadPreferred(defaults), c.format) << c.stored;
    }
    RecordingFormats::savePreferred(RecordingFormat::gif, defaults);
    EXPECT_EQ(defaults.string("recording.format"), "gif");
    EXPECT_FALSE(RecordingFormats::fromRaw("GIF"));
    EXPECT_EQ(RecordingFormats::fromRaw("gif"), RecordingFormat::gif);
}

TEST_F(RecordingDestinationTest, DurationsAndErrors)
{
    EXPECT_EQ(RecordingDestination::durationString(3725), "62:05");
    EXPECT_EQ(RecordingDestination::durationString(59.5), "1:00");
    EXPECT_EQ(RecordingDestination::durationString(-3), "0:00");
    EXPECT_STREQ(RecordingError::writerFailed().what(), "Video writing failed");
    EXPECT_STREQ(RecordingError::writerFailed(QStringLiteral("No space left on device")).what(),
                 "No space left on device");
    EXPECT_EQ(RecordingError(RecordingError::Kind::noFramesCaptured).description(), "No frames were captured");
}

}  // namespace
