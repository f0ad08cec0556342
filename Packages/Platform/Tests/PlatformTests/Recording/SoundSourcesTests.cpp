// The sound server's microphones, listed through the recording module from a
// server of the test's own.
#include "Platform/Recording/RecordingModuleLoader.h"
#include "TestSupport/NullSinkServer.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace R = Platform::Recording;

TEST(SoundSources, ListsSourcesByDescriptionWithoutMonitorsAndFollowsUnloading)
{
    const auto* module = R::entryPoints();
    ASSERT_TRUE(module);
    QTemporaryDir dir;
    TestSupport::NullSinkServer sound(dir.path(), 30000);
    ASSERT_TRUE(sound.isReady());
    qputenv("PULSE_SERVER", sound.server().toUtf8());
    const QString loaded = sound.pactl({"load-module", "module-null-source", "source_name=stikto_test_mic"}).trimmed();
    ASSERT_FALSE(loaded.isEmpty());

    QString error;
    auto list = module->listMicrophones(&error);
    EXPECT_TRUE(error.isEmpty()) << qPrintable(error);
    EXPECT_TRUE(list.contains(qMakePair(QStringLiteral("stikto_test_mic"), QStringLiteral("Null Input"))));
    for (const auto& [name, description] : list)
        EXPECT_FALSE(name.endsWith(QStringLiteral(".monitor"))) << qPrintable(name);

    sound.pactl({"unload-module", loaded});
    list = module->listMicrophones(&error);
    for (const auto& [name, description] : list)
        EXPECT_NE(name, QStringLiteral("stikto_test_mic"));

    // No server: empty, with the reason.
    qputenv("PULSE_SERVER", "unix:" + dir.path().toUtf8() + "/none");
    error.clear();
    EXPECT_TRUE(module->listMicrophones(&error).isEmpty());
    EXPECT_FALSE(error.isEmpty());
    qunsetenv("PULSE_SERVER");
}
