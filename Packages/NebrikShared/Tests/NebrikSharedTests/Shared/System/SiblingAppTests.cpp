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
    ::testing::Values(MatchCase{"nebrikItself", "app.nebrik", "app.nebrik", true},
                      MatchCase{"nebrikHelper", "app.nebrik.agent", "app.nebrik", true},
                      MatchCase{"zelvarIsNotNebrik", "app.nebrik.zelvar", "app.nebrik", false},
                      MatchCase{"zelvarBetaIsNotNebrik", "app.nebrik.zelvar.beta", "app.nebrik", false},
                      MatchCase{"stiktoIsNotNebrik", "app.nebrik.stikto", "app.nebrik", false},
                      MatchCase{"stiktoHelperIsNotNebrik", "app.nebrik.stikto.helper", "app.nebrik", false},
                      MatchCase{"lookalikeZelvarIsNebrik", "app.nebrik.zelvarx", "app.nebrik", true},
                      MatchCase{"noDotBoundary", "app.nebrikx", "app.nebrik", false},
                      MatchCase{"otherVendor", "com.example", "app.nebrik", false},
                      MatchCase{"caseSensitive", "APP.NEBRIK", "app.nebrik", false},
                      MatchCase{"zelvarBeta", "app.nebrik.zelvar.beta", "app.nebrik.zelvar", true},
                      MatchCase{"zelvarItself", "app.nebrik.zelvar", "app.nebrik.zelvar", true},
                      MatchCase{"nebrikIsNotZelvar", "app.nebrik", "app.nebrik.zelvar", false},
                      MatchCase{"zelvarNoDotBoundary", "app.nebrik.zelvarbeta", "app.nebrik.zelvar", false},
                      MatchCase{"emptyIdentifier", "", "app.nebrik", false}),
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
    ::testing::Values(
        RunningCase{"nothingRuns", {}, "app.nebrik", "app.nebrik.stikto", false},
        RunningCase{"nebrikByExecutable",
                    {{10, std::nullopt, "bash"}, {11, std::nullopt, "nebrik"}},
                    "app.nebrik",
                    "app.nebrik.stikto",
                    true},
        RunningCase{"nebrikByDesktopFile", {{10, "app.nebrik", "AppRun"}}, "app.nebrik", "app.nebrik.stikto", true},
        RunningCase{"onlyOtherProducts",
                    {{10, std::nullopt, "zelvar"}, {11, "app.nebrik.stikto", "stikto"}},
                    "app.nebrik",
                    "app.nebrik.stikto",
                    false},
        RunningCase{
            "onlyMatchIsThisProcess", {{kSelf, "app.nebrik", "nebrik"}}, "app.nebrik", "app.nebrik.stikto", false},
        RunningCase{
            "onlyMatchHasOurOwnIdentifier", {{10, "app.nebrik.agent", "x"}}, "app.nebrik", "app.nebrik.agent", false},
        RunningCase{"zelvarForNebrik",
                    {{10, std::nullopt, "nebrik"}, {11, std::nullopt, "zelvar"}},
                    "app.nebrik.zelvar",
                    "app.nebrik",
                    true},
        RunningCase{"noIdentifierSkipped", {{10, QString(), ""}}, "app.nebrik", std::nullopt, false}),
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
