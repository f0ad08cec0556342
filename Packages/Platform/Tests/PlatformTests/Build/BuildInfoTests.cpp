// The build settings compiled into the program: the generated file holds what
// this build was configured with, and configuring refuses a misspelt channel.
#include "Platform/Build/BuildInfo.h"
#include "TestSupport/TestSupport.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A setting's value as this build's CMake cache holds it.
QString cached(const QString& name)
{
    const QString cache = QString::fromUtf8(TestSupport::readFile(TestSupport::binaryDir() + "/CMakeCache.txt"));
    const QRegularExpression line(QStringLiteral("^%1:[A-Z]+=(.*)$").arg(name), QRegularExpression::MultilineOption);
    return line.match(cache).captured(1);
}

TEST(BuildInfo, HoldsTheConfiguredSettings)
{
    EXPECT_EQ(Platform::BuildInfo::bundleIdentifier(), cached("STIKTO_BUNDLE_IDENTIFIER"));
    EXPECT_EQ(Platform::BuildInfo::channel(), cached("STIKTO_CHANNEL"));
    EXPECT_EQ(Platform::BuildInfo::version(), cached("CMAKE_PROJECT_VERSION"));
    EXPECT_EQ(Platform::BuildInfo::buildNumber(), cached("STIKTO_BUILD_NUMBER"));
    EXPECT_FALSE(Platform::BuildInfo::version().isEmpty());
}

TEST(BuildInfo, ConfiguringRefusesAMisspeltChannel)
{
    for (const QString& channel : {QStringLiteral("appstore"), QStringLiteral("Direct"), QString()}) {
        QTemporaryDir build;
        const TestSupport::ProcessResult configure =
            TestSupport::run("cmake",
                             {"-S", TestSupport::sourceDir(), "-B", build.path(), "-G", "Ninja",
                              "-DSTIKTO_CHANNEL=" + channel},
                             120000);
        ASSERT_TRUE(configure.finished) << channel.toStdString();
        EXPECT_NE(configure.exitCode, 0) << channel.toStdString();
        EXPECT_TRUE(configure.err.contains("STIKTO_CHANNEL must be \"direct\" or \"appStore\""))
            << configure.err.toStdString();
        EXPECT_FALSE(QFile::exists(build.path() + "/build.ninja")) << channel.toStdString();
    }
}

}  // namespace
