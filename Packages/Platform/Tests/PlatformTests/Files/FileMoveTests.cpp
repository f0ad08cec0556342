// Delivering a file into a folder without ever replacing what is there.
#include "Platform/Files/FileMove.h"
#include "TestSupport/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace FM = Platform::FileMove;

namespace {

QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

struct Case {
    const char* name;
    const char* sourceRoot;  // nullptr: the destination's own file system
};

class FileMoveAcross : public ::testing::TestWithParam<Case> {};

// Within one file system the file is renamed; to a RAM disk it is copied and
// then removed. Either way a taken name is kept byte for byte and the new file
// gets the next free number and the caller's mode.
TEST_P(FileMoveAcross, KeepsTakenNamesAndNumbersTheNewFile)
{
    QTemporaryDir destination;
    const QString root = GetParam().sourceRoot ? QString::fromLatin1(GetParam().sourceRoot) : QDir::tempPath();
    QTemporaryDir sourceFolder(root + QStringLiteral("/filemove-XXXXXX"));
    ASSERT_TRUE(sourceFolder.isValid());
    const QString folder = destination.path();
    ASSERT_TRUE(TestSupport::writeFile(folder + "/Clip.mp4", "first"));
    ASSERT_TRUE(TestSupport::writeFile(folder + "/Clip (2).mp4", "second"));
    const QString source = sourceFolder.path() + "/temp.mp4";
    ASSERT_TRUE(TestSupport::writeFile(source, "new movie"));

    const FM::Result result = FM::moveWithoutReplacing(source, folder, "Clip.mp4", 0640);
    ASSERT_TRUE(result.ok()) << qPrintable(result.error);
    EXPECT_EQ(result.path, folder + "/Clip (3).mp4");
    EXPECT_EQ(TestSupport::readFile(folder + "/Clip.mp4"), "first");
    EXPECT_EQ(TestSupport::readFile(folder + "/Clip (2).mp4"), "second");
    EXPECT_EQ(TestSupport::readFile(result.path), "new movie");
    EXPECT_EQ(TestSupport::fileMode(result.path), 0640);
    EXPECT_FALSE(QFile::exists(source));
    EXPECT_EQ(entries(folder), (QStringList{"Clip (2).mp4", "Clip (3).mp4", "Clip.mp4"})) << "no temporary left";
}

INSTANTIATE_TEST_SUITE_P(, FileMoveAcross,
                         ::testing::Values(Case{"SameFileSystem", nullptr}, Case{"RamDisk", "/dev/shm"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FileMove, FailureLeavesTheSourceAndNothingInTheFolder)
{
    QTemporaryDir root;
    const QString source = root.path() + "/temp.mp4";
    ASSERT_TRUE(TestSupport::writeFile(source, "movie"));
    const FM::Result missingFolder = FM::moveWithoutReplacing(source, root.path() + "/gone", "a.mp4", 0644);
    EXPECT_FALSE(missingFolder.ok());
    EXPECT_FALSE(missingFolder.error.isEmpty());
    const FM::Result badName = FM::moveWithoutReplacing(source, root.path(), "../a.mp4", 0644);
    EXPECT_FALSE(badName.ok());
    EXPECT_EQ(TestSupport::readFile(source), "movie");
    EXPECT_EQ(entries(root.path()), QStringList{"temp.mp4"});
}

TEST(FileMove, NumberedNames)
{
    EXPECT_EQ(FM::numberedName("Clip.mp4", 1), "Clip.mp4");
    EXPECT_EQ(FM::numberedName("Clip.mp4", 2), "Clip (2).mp4");
    EXPECT_EQ(FM::numberedName("Stikto Recording 2024-03-05 at 14.07.09.mp4", 3),
              "Stikto Recording 2024-03-05 at 14.07.09 (3).mp4");
    EXPECT_EQ(FM::numberedName("README", 2), "README (2)");
    EXPECT_EQ(FM::numberedName(".hidden", 2), ".hidden (2)");
}

TEST(FileMove, DocumentModeFollowsTheUmask)
{
    const mode_t old = ::umask(027);
    EXPECT_EQ(FM::documentMode(), mode_t(0640));
    ::umask(old);
}

}  // namespace
