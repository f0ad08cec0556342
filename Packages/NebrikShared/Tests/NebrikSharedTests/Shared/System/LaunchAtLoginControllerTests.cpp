// Launch at login as an XDG autostart entry: which entries count as enabled, what
// enabling and disabling do to each, and how a failed update is reported.
#include "NebrikShared/Shared/System/LaunchAtLoginController.h"
#include "Platform/Applications/DesktopEntry.h"
#include "TestSupport/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace NebrikShared {
namespace {

using TestSupport::PrintTo;
namespace Login = LaunchAtLoginController;
using Status = Login::Status;

// The entry as another tool or an earlier run left it; {exe} stands for the
// running executable.
enum class After { absent, unchanged, written };

struct EntryCase {
    const char* name;
    std::optional<QByteArray> before;  // none: no file
    Status status;
    bool enable;
    After after;
};

class LaunchAtLogin : public ::testing::TestWithParam<EntryCase> {
protected:
    TestSupport::ScopedHome home;
    const QString exe = Login::currentExecutable();
};

QByteArray withExe(QByteArray text, const QString& exe)
{
    return text.replace("{exe}", Platform::DesktopEntry::execLine({exe}).toUtf8());
}

const QByteArray ours = "[Desktop Entry]\nType=Application\nName=Stikto\nExec={exe}\n# kept by the user\n";

TEST_P(LaunchAtLogin, AppliesTheSetting)
{
    const EntryCase& c = GetParam();
    const QString path = Login::entryPath();
    EXPECT_EQ(path, home.configHome() + QStringLiteral("/autostart/app.nebrik.stikto.desktop"));
    std::optional<QByteArray> before;
    if (c.before) {
        before = withExe(*c.before, exe);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        ASSERT_TRUE(TestSupport::writeFile(path, *before));
    }
    EXPECT_EQ(Login::status(exe), c.status);

    EXPECT_EQ(Login::update(c.enable, exe), std::nullopt);

    switch (c.after) {
    case After::absent: EXPECT_FALSE(QFileInfo::exists(path)); break;
    case After::unchanged: EXPECT_EQ(TestSupport::readFile(path), *before); break;
    case After::written: {
        const auto entry = Platform::DesktopEntry::read(path);
        ASSERT_TRUE(entry.has_value());
        EXPECT_TRUE(entry->isApplication());
        EXPECT_EQ(Platform::DesktopEntry::execArguments(entry->exec), QStringList{exe});
        EXPECT_EQ(entry->name, QStringLiteral("Stikto"));
        EXPECT_FALSE(entry->hidden);
        EXPECT_EQ(TestSupport::fileMode(path), 0600);
        break;
    }
    }
    EXPECT_EQ(Login::status(exe),
              c.enable ? Status::enabled : (c.after == After::absent ? Status::notRegistered : c.status));
}

INSTANTIATE_TEST_SUITE_P(
    Entries, LaunchAtLogin,
    ::testing::Values(
        EntryCase{.name = "NoneEnable",
                  .before = std::nullopt,
                  .status = Status::notRegistered,
                  .enable = true,
                  .after = After::written},
        EntryCase{.name = "NoneDisable",
                  .before = std::nullopt,
                  .status = Status::notRegistered,
                  .enable = false,
                  .after = After::absent},
        // Enabling twice: the second finds the entry enabled and leaves it as it is.
        EntryCase{
            .name = "OursEnable", .before = ours, .status = Status::enabled, .enable = true, .after = After::unchanged},
        EntryCase{
            .name = "OursDisable", .before = ours, .status = Status::enabled, .enable = false, .after = After::absent},
        EntryCase{.name = "HiddenEnable",
                  .before = ours + "Hidden=true\n",
                  .status = Status::notEnabled,
                  .enable = true,
                  .after = After::written},
        EntryCase{.name = "HiddenDisable",
                  .before = ours + "Hidden=true\n",
                  .status = Status::notEnabled,
                  .enable = false,
                  .after = After::unchanged},
        EntryCase{.name = "SwitchedOffDisable",
                  .before = ours + "X-GNOME-Autostart-enabled=false\n",
                  .status = Status::notEnabled,
                  .enable = false,
                  .after = After::unchanged},
        EntryCase{.name = "SwitchedOffEnable",
                  .before = ours + "X-GNOME-Autostart-enabled=false\n",
                  .status = Status::notEnabled,
                  .enable = true,
                  .after = After::written},
        EntryCase{.name = "OtherProgramDisable",
                  .before = "[Desktop Entry]\nType=Application\nExec=/opt/old/stikto\n",
                  .status = Status::notEnabled,
                  .enable = false,
                  .after = After::unchanged},
        EntryCase{.name = "OtherProgramEnable",
                  .before = "[Desktop Entry]\nType=Application\nExec=/opt/old/stikto\n",
                  .status = Status::notEnabled,
                  .enable = true,
                  .after = After::written},
        EntryCase{.name = "ExtraArgumentsEnable",
                  .before = "[Desktop Entry]\nType=Application\nExec={exe} --debug\n",
                  .status = Status::notEnabled,
                  .enable = true,
                  .after = After::written},
        EntryCase{.name = "NotAnEntryDisable",
                  .before = "just text",
                  .status = Status::notEnabled,
                  .enable = false,
                  .after = After::unchanged}));

TEST(LaunchAtLoginFailure, AnEntryThatCannotBeWrittenIsReportedAndNothingElseChanges)
{
    TestSupport::ScopedHome home;
    const QString exe = Login::currentExecutable();
    // A folder where the entry belongs: it can be neither read nor replaced.
    ASSERT_TRUE(QDir().mkpath(Login::entryPath() + QStringLiteral("/inside")));
    const std::optional<QString> error = Login::update(true, exe);
    ASSERT_TRUE(error.has_value());
    EXPECT_FALSE(error->isEmpty());
    EXPECT_TRUE(QFileInfo(Login::entryPath() + QStringLiteral("/inside")).isDir());
    // Disabling finds nothing enabled: no error, nothing removed.
    EXPECT_EQ(Login::update(false, exe), std::nullopt);
    EXPECT_TRUE(QFileInfo(Login::entryPath()).isDir());
}

TEST(LaunchAtLoginApply, RegistersAndUnregistersTheRunningExecutable)
{
    TestSupport::ScopedHome home;
    Login::apply(true);
    EXPECT_EQ(Login::status(Login::currentExecutable()), Status::enabled);
    Login::apply(false);
    EXPECT_FALSE(QFileInfo::exists(Login::entryPath()));
}

}  // namespace
}  // namespace NebrikShared
