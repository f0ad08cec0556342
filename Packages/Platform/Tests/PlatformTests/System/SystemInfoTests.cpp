// Facts about the system read from its files, and finding running programs.
#include "Platform/System/RunningApplication.h"
#include "Platform/System/SystemInfo.h"
#include "TestSupport/TestSupport.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

struct OsReleaseCase {
    const char* name;
    const char* text;
    const char* prettyName;
};
void PrintTo(const OsReleaseCase& c, std::ostream* os)
{
    *os << c.name;
}

class OsReleasePrettyName : public ::testing::TestWithParam<OsReleaseCase> {};

TEST_P(OsReleasePrettyName, ReadsTheShellQuotedValue)
{
    EXPECT_EQ(Platform::SystemInfo::prettyNameFromOsRelease(GetParam().text).toStdString(), GetParam().prettyName);
}

INSTANTIATE_TEST_SUITE_P(
    Files, OsReleasePrettyName,
    ::testing::Values(
        OsReleaseCase{.name = "doubleQuoted",
                      .text = "NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n",
                      .prettyName = "Debian GNU/Linux 12 (bookworm)"},
        OsReleaseCase{.name = "singleQuoted",
                      .text = "PRETTY_NAME='Fedora Linux 40'\n",
                      .prettyName = "Fedora Linux 40"},
        OsReleaseCase{.name = "unquoted", .text = "ID=arch\nPRETTY_NAME=Arch\n", .prettyName = "Arch"},
        OsReleaseCase{.name = "escapes",
                      .text = "PRETTY_NAME=\"Say \\\"hi\\\" \\\\ \\$HOME\"\n",
                      .prettyName = "Say \"hi\" \\ $HOME"},
        OsReleaseCase{.name = "indentedAndUtf8",
                      .text = "  PRETTY_NAME=\"Linux Mint 21 \xc3\x9c\"  \n",
                      .prettyName = "Linux Mint 21 \xc3\x9c"},
        OsReleaseCase{.name = "absent", .text = "NAME=Something\n", .prettyName = ""},
        OsReleaseCase{.name = "empty", .text = "", .prettyName = ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SystemInfoOsVersion, VersionIdGivesThreeNumbersWithMissingPartsZero)
{
    using Version = Platform::SystemInfo::OperatingSystemVersion;
    const QList<QPair<QByteArray, Version>> cases{
        {"NAME=Debian\nVERSION_ID=\"12\"\n", {12, 0, 0}},
        {"VERSION_ID=22.04\n", {22, 4, 0}},
        {"VERSION_ID='3.19.1'\n", {3, 19, 1}},
        {"VERSION_ID=\"1.2.3.4\"\n", {1, 2, 3}},
        {"VERSION_ID=\"rolling\"\n", {0, 0, 0}},
        {"VERSION_ID=\"40.beta\"\n", {40, 0, 0}},
        {"ID=arch\n", {0, 0, 0}},
        {"", {0, 0, 0}},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(Platform::SystemInfo::versionFromOsRelease(text), expected) << text.toStdString();
}

TEST(SystemInfoKernelValue, TakesTheFirstLineUpToANul)
{
    QTemporaryDir dir;
    const QList<QPair<QByteArray, QString>> cases{{"ThinkPad X1 Carbon\n", QStringLiteral("ThinkPad X1 Carbon")},
                                                  {QByteArray("Model\0junk\n", 11), QStringLiteral("Model")},
                                                  {"\n", QStringLiteral("?")},
                                                  {"", QStringLiteral("?")},
                                                  {"bad \xff byte\n", QStringLiteral("bad \ufffd byte")}};
    int n = 0;
    for (const auto& [content, expected] : cases) {
        const QString path = dir.path() + "/value" + QString::number(n++);
        ASSERT_TRUE(TestSupport::writeFile(path, content));
        EXPECT_EQ(Platform::SystemInfo::readKernelValue(path), expected) << path.toStdString();
    }
    EXPECT_EQ(Platform::SystemInfo::readKernelValue(dir.path() + "/missing"), QStringLiteral("?"));
}

TEST(SystemInfoProcess, KnowsItsExecutableAndStart)
{
    EXPECT_EQ(Platform::SystemInfo::executablePath(),
              QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath());
    const double delay = Platform::SystemInfo::processStartDelay();
    EXPECT_GT(delay, 0.0);
    EXPECT_LT(delay, 600.0);
    EXPECT_GT(Platform::SystemInfo::processorCount(), 0);
    EXPECT_GT(Platform::SystemInfo::physicalMemoryBytes(), 0);
}

TEST(RunningApplicationInstances, FindsTheProcessesOfAnExecutable)
{
    QProcess first;
    QProcess second;
    first.start(QStringLiteral("sleep"), {QStringLiteral("30")});
    second.start(QStringLiteral("sleep"), {QStringLiteral("30")});
    ASSERT_TRUE(first.waitForStarted());
    ASSERT_TRUE(second.waitForStarted());
    const QList<Platform::RunningApplication> found = Platform::RunningApplication::instancesOfExecutable("sleep");
    QList<qint64> pids;
    for (const Platform::RunningApplication& app : found) {
        pids << app.processIdentifier;
        EXPECT_EQ(app.localizedName, QStringLiteral("sleep"));
        ASSERT_TRUE(app.executablePath);
        EXPECT_TRUE(app.executablePath->endsWith(QStringLiteral("/sleep")));
    }
    EXPECT_TRUE(pids.contains(first.processId()));
    EXPECT_TRUE(pids.contains(second.processId()));
    EXPECT_TRUE(std::is_sorted(pids.begin(), pids.end()));
    EXPECT_FALSE(pids.contains(qint64(::getpid())));
    first.kill();
    second.kill();
    first.waitForFinished();
    second.waitForFinished();
    EXPECT_TRUE(Platform::RunningApplication::instancesOfExecutable(QString()).isEmpty());
}

}  // namespace
