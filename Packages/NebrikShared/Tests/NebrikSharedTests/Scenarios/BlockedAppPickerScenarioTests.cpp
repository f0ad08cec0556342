// Finding applications on a real X11 desktop: the owner of the active window,
// and the picker listing the running applications, with another X client
// (xmessage) as the application found.
#include "NebrikShared/Shared/Settings/BlockedAppPicker.h"
#include "TestSupport/TestSupport.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

using namespace NebrikShared;

namespace {

QString activeWindow()
{
    return QString::fromUtf8(TestSupport::run(QStringLiteral("xdotool"), {"getactivewindow"}).out.trimmed());
}

class BlockedAppPickerScenario : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Only the applications this test installs.
        environment.set("XDG_DATA_DIRS", (home.path() + QStringLiteral("/no-system-apps")).toUtf8());
        const QString apps = home.dataHome() + QStringLiteral("/applications");
        QDir().mkpath(apps);
        ASSERT_TRUE(TestSupport::writeFile(apps + QStringLiteral("/test.MessageBox.desktop"),
                                           "[Desktop Entry]\nType=Application\nName=Message Box\n"
                                           "Name[de]=Nachrichtenfenster\nExec=xmessage %U\nIcon=dialog-information\n"));
        message.start(QStringLiteral("xmessage"), {"-geometry", "+700+120", "-buttons", "",
                                                   "Copied text from this window stays out of the history"});
        ASSERT_TRUE(message.waitForStarted(5000));
        // xmessage sets no _NET_WM_PID: it is found, and told apart, by its window class.
        const TestSupport::ProcessResult search =
            TestSupport::run(QStringLiteral("xdotool"), {"search", "--sync", "--onlyvisible", "--class", "Xmessage"});
        messageWindow = QString::fromUtf8(search.out.trimmed()).section(u'\n', 0, 0);
        ASSERT_FALSE(messageWindow.isEmpty()) << search.err.toStdString();
    }
    void TearDown() override
    {
        message.kill();
        message.waitForFinished(2000);
    }

    TestSupport::ScopedHome home;
    TestSupport::ScopedEnvironment environment;
    QProcess message;
    QString messageWindow;
};

TEST_F(BlockedAppPickerScenario, FrontmostIsTheActiveWindowsApplicationButNeverItself)
{
    TestSupport::run(QStringLiteral("xdotool"), {"windowactivate", "--sync", messageWindow});
    ASSERT_TRUE(TestSupport::waitUntil([&] { return activeWindow() == messageWindow; }));
    EXPECT_EQ(BlockedAppPicker::frontmostApp(), (BlockedAppEntry{"test.MessageBox", QStringLiteral("Message Box")}));

    QWidget own;
    own.setWindowTitle(QStringLiteral("Stikto settings"));
    own.resize(300, 200);
    own.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&own));
    TestSupport::run(QStringLiteral("xdotool"), {"windowactivate", "--sync", QString::number(own.winId())});
    ASSERT_TRUE(TestSupport::waitUntil([&] { return activeWindow() == QString::number(own.winId()); }));
    EXPECT_FALSE(BlockedAppPicker::frontmostApp().has_value());
}

TEST_F(BlockedAppPickerScenario, PickerListsTheDesktopApplicationAndGivesItsEntry)
{
    QWidget settings;
    settings.setWindowTitle(QStringLiteral("Clipboard settings"));
    settings.setGeometry(80, 80, 560, 520);
    settings.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&settings));
    settings.activateWindow();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return QApplication::activeWindow() == &settings; }));

    int calls = 0;
    std::optional<BlockedAppEntry> picked;
    BlockedAppPicker::pickApplication([&](std::optional<BlockedAppEntry> entry) {
        ++calls;
        picked = std::move(entry);
    });

    QDialog* dialog = nullptr;
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        return dialog && dialog->isVisible();
    }));
    // Attached to the settings window as a sheet.
    EXPECT_EQ(dialog->parentWidget(), &settings);
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    auto* list = dialog->findChild<QListWidget*>(QStringLiteral("applications"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("Message Box"));

    list->setCurrentRow(0);
    QTest::qWait(200);
    EXPECT_FALSE(TestSupport::takeScreenshot(QStringLiteral("blocked-app-picker")).isEmpty());

    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("add")), Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return calls > 0; }));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(picked, (BlockedAppEntry{"test.MessageBox", QStringLiteral("Message Box")}));
}

}  // namespace
