// What a recording cut short tells the person: a full disk (or quota) by its
// C library text, anywhere in the writer's error, and any other failure named;
// one cut before anything was written says that nothing could be saved.
#include "NebrikShared/Capture/Recording/RecordingCutShort.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "Platform/Files/StandardFolders.h"

#include <QDir>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>

using namespace NebrikShared;

TEST(RecordingCutShort, AFullDiskIsToldAsSuchAndAnyOtherFailureByName)
{
    const QString noSpace = QString::fromLocal8Bit(std::strerror(ENOSPC));
    const QString quota = QString::fromLocal8Bit(std::strerror(EDQUOT));
    struct Case {
        const char* name;
        QString error;
        bool gif;
        QString expected;
    };
    const Case cases[] = {
        {"no space", noSpace, false, L("record.toast.diskFull", "1:15")},
        {"inside a longer text", "writing the fragment: " + noSpace, false, L("record.toast.diskFull", "1:15")},
        {"over quota", quota, false, L("record.toast.diskFull", "1:15")},
        {"no space, a GIF asked", noSpace, true, L("record.toast.diskFullMovie", "1:15")},
        {"a failing drive", "Input/output error", false, L("record.toast.writeFailed", "Input/output error", "1:15")},
        {"a failing drive, a GIF asked", "Input/output error", true,
         L("record.toast.writeFailedMovie", "Input/output error", "1:15")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RecordingCutShort::notice(c.error, 74.9, c.gif), c.expected) << c.name;
    EXPECT_TRUE(L("record.toast.diskFull", "1:15").contains("1:15")) << "the kept length is told";
    EXPECT_FALSE(RecordingCutShort::isDiskFull("Permission denied"));

    // Cut before any of it reached the disk: no recording, and no length to tell.
    EXPECT_EQ(RecordingCutShort::nothingSavedNotice(noSpace), L("record.toast.diskFullNothingSaved"));
    EXPECT_EQ(RecordingCutShort::nothingSavedNotice(quota), L("record.toast.diskFullNothingSaved"));
    EXPECT_EQ(RecordingCutShort::nothingSavedNotice("Input/output error"),
              L("record.toast.writeFailedNothingSaved", "Input/output error"));
    EXPECT_TRUE(L("record.toast.diskFullNothingSaved").contains("no recording could be saved"));
}

TEST(RecordingCutShort, ASavedRecordingGivesItsRealLength)
{
    struct Case {
        double seconds;
        QString expected;
    };
    const Case cases[] = {
        {0.004, L("record.toast.savedMilliseconds", "4")},  {0.0001, L("record.toast.savedMilliseconds", "1")},
        {0.033, L("record.toast.savedMilliseconds", "33")}, {0.499, L("record.toast.savedMilliseconds", "499")},
        {0.5, L("record.toast.saved") + " · 0:01"},         {74.9, L("record.toast.saved") + " · 1:15"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RecordingCutShort::savedNotice(c.seconds), c.expected) << c.seconds;
}

TEST(RecordingCutShort, AFolderUnderHomeIsShownFromTheTilde)
{
    const QString home = QDir::homePath();
    EXPECT_EQ(Platform::StandardFolders::shownPath(home + "/.local/share/app/Recordings in progress"),
              "~/.local/share/app/Recordings in progress");
    EXPECT_EQ(Platform::StandardFolders::shownPath(home + "/a/../b/"), "~/b");
    EXPECT_EQ(Platform::StandardFolders::shownPath("/mnt/disk/Recordings"), "/mnt/disk/Recordings");
    // Only inside it: a sibling whose name begins the same is not.
    EXPECT_EQ(Platform::StandardFolders::shownPath(home + "x/y"), QDir::cleanPath(home + "x/y"));
    EXPECT_EQ(RecordingCutShort::startRefusedNotice(QString::fromLocal8Bit(std::strerror(ENOSPC)),
                                                    home + "/Recordings in progress"),
              L("record.toast.startDiskFull", "~/Recordings in progress"));
    EXPECT_EQ(RecordingCutShort::notRecoveredNotice("write: No space", home + "/in/x.mov"),
              L("record.toast.notRecovered", "write: No space", "~/in/x.mov"));
}
