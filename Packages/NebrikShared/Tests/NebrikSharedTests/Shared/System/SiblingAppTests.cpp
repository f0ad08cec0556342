// The sibling application of the family: who it is and whether it runs.
#include "NebrikShared/Shared/System/SiblingApp.h"
#include "TestSupport/TestSupport.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>
#include <unistd.h>

using namespace NebrikShared;

using Platform::RunningProcess;

namespace {

using TestSupport::PrintTo;

TEST(SiblingApp, PairsNebrikWithZelvarAndEveryOtherProductWithNebrik)
{
    EXPECT_EQ(SiblingApp::bundleIdentifier(BuildProduct::nebrik), "app.nebrik.zelvar");
    EXPECT_EQ(SiblingApp::displayName(BuildProduct::nebrik), "Zelvar");
    for (BuildProduct product : {BuildProduct::zelvar, BuildProduct::stikto}) {
        EXPECT_EQ(SiblingApp::bundleIdentifier(product), "app.nebrik");
        EXPECT_EQ(SiblingApp::displayName(product), "Nebrik");
    }
    // This program is stikto.
    EXPECT_EQ(SiblingApp::bundleIdentifier(), "app.nebrik");
    EXPECT_EQ(SiblingApp::displayName(), "Nebrik");
}

struct MatchCase {
    const char* name;
    QString bundleID;
    QString prefix;
    bool matches;
};

class SiblingMatch : public ::testing::TestWithParam<MatchCase> {};

TEST_P(SiblingMatch, NeedsADotBoundaryAndKeepsProductsApart)
{
    EXPECT_EQ(SiblingApp::matches(GetParam().bundleID, GetParam().prefix), GetParam().matches);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SiblingMatch,
    ::testing::Values(
        MatchCase{.name = "nebrikItself", .bundleID = "app.nebrik", .prefix = "app.nebrik", .matches = true},
        MatchCase{.name = "nebrikHelper", .bundleID = "app.nebrik.agent", .prefix = "app.nebrik", .matches = true},
        MatchCase{
            .name = "zelvarIsNotNebrik", .bundleID = "app.nebrik.zelvar", .prefix = "app.nebrik", .matches = false},
        MatchCase{.name = "zelvarBetaIsNotNebrik",
                  .bundleID = "app.nebrik.zelvar.beta",
                  .prefix = "app.nebrik",
                  .matches = false},
        MatchCase{
            .name = "stiktoIsNotNebrik", .bundleID = "app.nebrik.stikto", .prefix = "app.nebrik", .matches = false},
        MatchCase{.name = "stiktoHelperIsNotNebrik",
                  .bundleID = "app.nebrik.stikto.helper",
                  .prefix = "app.nebrik",
                  .matches = false},
        MatchCase{.name = "lookalikeZelvarIsNebrik",
                  .bundleID = "app.nebrik.zelvarx",
                  .prefix = "app.nebrik",
                  .matches = true},
        MatchCase{.name = "noDotBoundary", .bundleID = "app.nebrikx", .prefix = "app.nebrik", .matches = false},
        MatchCase{.name = "otherVendor", .bundleID = "com.example", .prefix = "app.nebrik", .matches = false},
        MatchCase{.name = "caseSensitive", .bundleID = "APP.NEBRIK", .prefix = "app.nebrik", .matches = false},
        MatchCase{
            .name = "zelvarBeta", .bundleID = "app.nebrik.zelvar.beta", .prefix = "app.nebrik.zelvar", .matches = true},
        MatchCase{
            .name = "zelvarItself", .bundleID = "app.nebrik.zelvar", .prefix = "app.nebrik.zelvar", .matches = true},
        MatchCase{
            .name = "nebrikIsNotZelvar", .bundleID = "app.nebrik", .prefix = "app.nebrik.zelvar", .matches = false},
        MatchCase{.name = "zelvarNoDotBoundary",
                  .bundleID = "app.nebrik.zelvarbeta",
                  .prefix = "app.nebrik.zelvar",
                  .matches = false},
        MatchCase{.name = "emptyIdentifier", .bundleID = "", .prefix = "app.nebrik", .matches = false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SiblingApp, IdentifiesAProcessByDesktopFileElseByExecutable)
{
    EXPECT_EQ(SiblingApp::identifier({1, "app.nebrik.beta", "whatever"}), "app.nebrik.beta");
    EXPECT_EQ(SiblingApp::identifier({1, std::nullopt, "nebrik"}), "app.nebrik");
    EXPECT_EQ(SiblingApp::identifier({1, std::nullopt, "zelvar"}), "app.nebrik.zelvar");
    EXPECT_EQ(SiblingApp::identifier({1, std::nullopt, "stikto"}), "app.nebrik.stikto");
    EXPECT_EQ(SiblingApp::identifier({1, std::nullopt, "Nebrik"}), "Nebrik");
    EXPECT_EQ(SiblingApp::identifier({1, std::nullopt, "bash"}), "bash");
    EXPECT_EQ(SiblingApp::identifier({1, QString(), ""}), std::nullopt);
}

constexpr qint64 kSelf = 4242;

struct RunningCase {
    const char* name;
    QList<RunningProcess> processes;
    QString prefix;
    std::optional<QString> own;
    bool running;
};

class SiblingRunning : public ::testing::TestWithParam<RunningCase> {};

TEST_P(SiblingRunning, LooksAtEveryOtherProcess)
{
    const RunningCase& c = GetParam();
    EXPECT_EQ(SiblingApp::isRunning(c.processes, c.prefix, c.own, kSelf), c.running);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SiblingRunning,
    ::testing::Values(RunningCase{.name = "nothingRuns",
                                  .processes = {},
                                  .prefix = "app.nebrik",
                                  .own = "app.nebrik.stikto",
                                  .running = false},
                      RunningCase{.name = "nebrikByExecutable",
                                  .processes = {{10, std::nullopt, "bash"}, {11, std::nullopt, "nebrik"}},
                                  .prefix = "app.nebrik",
                                  .own = "app.nebrik.stikto",
                                  .running = true},
                      RunningCase{.name = "nebrikByDesktopFile",
                                  .processes = {{10, "app.nebrik", "AppRun"}},
                                  .prefix = "app.nebrik",
                                  .own = "app.nebrik.stikto",
                                  .running = true},
                      RunningCase{.name = "onlyOtherProducts",
                                  .processes = {{10, std::nullopt, "zelvar"}, {11, "app.nebrik.stikto", "stikto"}},
                                  .prefix = "app.nebrik",
                                  .own = "app.nebrik.stikto",
                                  .running = false},
                      RunningCase{.name = "onlyMatchIsThisProcess",
                                  .processes = {{kSelf, "app.nebrik", "nebrik"}},
                                  .prefix = "app.nebrik",
                                  .own = "app.nebrik.stikto",
                                  .running = false},
                      RunningCase{.name = "onlyMatchHasOurOwnIdentifier",
                                  .processes = {{10, "app.nebrik.agent", "x"}},
                                  .prefix = "app.nebrik",
                                  .own = "app.nebrik.agent",
                                  .running = false},
                      RunningCase{.name = "zelvarForNebrik",
                                  .processes = {{10, std::nullopt, "nebrik"}, {11, std::nullopt, "zelvar"}},
                                  .prefix = "app.nebrik.zelvar",
                                  .own = "app.nebrik",
                                  .running = true},
                      RunningCase{.name = "noIdentifierSkipped",
                                  .processes = {{10, QString(), ""}},
                                  .prefix = "app.nebrik",
                                  .own = std::nullopt,
                                  .running = false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SiblingApp, IsRunningReadsTheInjectedProcessList)
{
    const qint64 self = ::getpid();
    SiblingApp::setProcessListForTesting([self] { return QList<RunningProcess>{{self, "app.nebrik", "nebrik"}}; });
    EXPECT_FALSE(SiblingApp::isRunning()) << "this process is never its own sibling";
    SiblingApp::setProcessListForTesting([self] {
        return QList<RunningProcess>{{self, "app.nebrik", "nebrik"}, {self + 1, std::nullopt, "nebrik"}};
    });
    EXPECT_TRUE(SiblingApp::isRunning());
    SiblingApp::setProcessListForTesting({});
}

TEST(SiblingApp, FindsARealSiblingProcess)
{
    // A program named after the nebrik product, started the way a desktop starts
    // it, is seen by the stikto process through /proc.
    QTemporaryDir dir;
    const QString program = dir.path() + "/nebrik";
    ASSERT_TRUE(QFile::copy("/bin/sleep", program));
    QProcess sibling;
    sibling.start(program, {"30"});
    ASSERT_TRUE(sibling.waitForStarted(5000));
    EXPECT_TRUE(TestSupport::waitUntil([] { return SiblingApp::isRunning(); }, 5000));
    sibling.kill();
    sibling.waitForFinished(2000);
}

}  // namespace
