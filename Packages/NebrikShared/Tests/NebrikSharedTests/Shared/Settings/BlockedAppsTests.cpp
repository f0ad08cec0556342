// Entries of the capture list, their JSON form, and the helpers that find an
// application to add, over a fake desktop.
#include "NebrikShared/Shared/Settings/BlockedAppPicker.h"
#include "NebrikShared/Shared/Settings/DefaultAppExclusions.h"
#include "NebrikShared/Shared/Settings/UI/BlockedAppPickerDialog.h"
#include "Platform/Json/JsonCodec.h"
#include "TestSupport/TestSupport.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace NebrikCore;
using namespace NebrikShared;

namespace {

using Platform::DesktopApplication;
namespace Json = Platform::Json;

class FakeCatalog final : public Platform::ApplicationCatalog {
public:
    QList<DesktopApplication> running;
    std::optional<DesktopApplication> frontmost;
    QHash<QString, QString> installed;  // id → desktop file

    QList<DesktopApplication> runningApplications() const override { return running; }
    std::optional<DesktopApplication> frontmostApplication() const override { return frontmost; }
    std::optional<QString> desktopFilePath(const QString& id) const override
    {
        const auto it = installed.constFind(id);
        return it == installed.constEnd() ? std::nullopt : std::optional(it.value());
    }
};

QString writeFile(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    EXPECT_TRUE(TestSupport::writeFile(path, text));
    return path;
}

TEST(BlockedAppEntryTest, DisplayName)
{
    struct Case {
        std::optional<QString> name;
        const char* display;
    };
    const Case cases[] = {
        {std::nullopt, "org.example.app"},
        {QString(), "org.example.app"},
        {QStringLiteral("  \t\n"), "org.example.app"},
        {QStringLiteral("\u00a0 Mail \n"), "Mail"},
        {QStringLiteral("Two Words"), "Two Words"},
    };
    for (const Case& c : cases)
        EXPECT_EQ((BlockedAppEntry{QStringLiteral("org.example.app"), c.name}).displayName(),
                  QString::fromUtf8(c.display));
}

TEST(BlockedAppEntryTest, JsonAndEquality)
{
    const BlockedAppEntry bare{QStringLiteral("org.a"), std::nullopt};
    EXPECT_EQ(Json::write(bare.toJson()), R"({"bundleID":"org.a"})");
    EXPECT_EQ(BlockedAppEntry::fromJson(Json::parse(R"({"bundleID":"org.a"})")), bare);
    EXPECT_EQ(BlockedAppEntry::fromJson(Json::parse(R"({"bundleID":"org.a","name":null,"x":1})")), bare);
    EXPECT_THROW(BlockedAppEntry::fromJson(Json::parse(R"({"name":"A"})")), Json::DecodingError);
    EXPECT_THROW(BlockedAppEntry::decodeList(R"([{"bundleID":"a"},{"name":"B"}])"), Json::DecodingError);

    const BlockedAppEntry named{QStringLiteral("org.a"), QStringLiteral("A")};
    const QList<BlockedAppEntry> list = {named, bare};
    EXPECT_EQ(BlockedAppEntry::decodeList(BlockedAppEntry::encodeList(list)), list);
    EXPECT_NE(named, bare);
    EXPECT_EQ(named.id(), bare.id());
    EXPECT_NE(qHash(named), qHash(bare));
    EXPECT_EQ(named.sourceApp(), (SourceApp{QStringLiteral("org.a"), QStringLiteral("A")}));
}

TEST(BlockedAppPickerTest, EntryFromADesktopFile)
{
    TestSupport::ScopedHome home;
    const QString apps = home.dataHome() + QStringLiteral("/applications");
    const QString app = writeFile(apps + QStringLiteral("/org.example.Notes.desktop"),
                                  "[Desktop Entry]\nType=Application\nName=Notes\nExec=notes\n");
    const QString nameless =
        writeFile(apps + QStringLiteral("/org.example.Bare.desktop"), "[Desktop Entry]\nType=Application\nExec=bare\n");
    const QString link = writeFile(apps + QStringLiteral("/org.example.Web.desktop"),
                                   "[Desktop Entry]\nType=Link\nName=Web\nURL=https://example.org\n");
    const QString junk = writeFile(apps + QStringLiteral("/junk.desktop"), "not a desktop file\n");

    EXPECT_EQ(BlockedAppPicker::entry(app), (BlockedAppEntry{"org.example.Notes", QStringLiteral("Notes")}));
    EXPECT_EQ(BlockedAppPicker::entry(nameless), (BlockedAppEntry{"org.example.Bare", std::nullopt}));
    EXPECT_FALSE(BlockedAppPicker::entry(link).has_value());
    EXPECT_FALSE(BlockedAppPicker::entry(junk).has_value());
    EXPECT_FALSE(BlockedAppPicker::entry(apps + QStringLiteral("/missing.desktop")).has_value());
}

TEST(BlockedAppPickerTest, InstalledEntries)
{
    TestSupport::ScopedHome home;
    FakeCatalog catalog;
    const QString apps = home.dataHome() + QStringLiteral("/applications");
    catalog.installed.insert(QStringLiteral("org.keepassxc.KeePassXC"),
                             writeFile(apps + QStringLiteral("/org.keepassxc.KeePassXC.desktop"),
                                       "[Desktop Entry]\nType=Application\nName=KeePassXC\nExec=keepassxc\n"));
    // Installed, but its desktop file cannot be read.
    catalog.installed.insert(QStringLiteral("org.example.Locked"), apps + QStringLiteral("/gone.desktop"));

    EXPECT_EQ(BlockedAppPicker::installedEntry(QStringLiteral("org.example.Locked"), catalog),
              (BlockedAppEntry{"org.example.Locked", std::nullopt}));
    EXPECT_FALSE(BlockedAppPicker::installedEntry(QStringLiteral("org.example.None"), catalog).has_value());

    EXPECT_EQ(DefaultAppExclusions::installedEntries(catalog),
              (QList<BlockedAppEntry>{{"org.keepassxc.KeePassXC", QStringLiteral("KeePassXC")}}));
    EXPECT_TRUE(DefaultAppExclusions::installedEntries(FakeCatalog()).isEmpty());
    EXPECT_EQ(DefaultAppExclusions::bundleIDs(),
              (QStringList{"org.gnome.seahorse.Application", "org.keepassxc.KeePassXC"}));
}

TEST(BlockedAppPickerTest, FrontmostApplication)
{
    FakeCatalog catalog;
    EXPECT_FALSE(BlockedAppPicker::frontmostApp(catalog).has_value());
    catalog.frontmost =
        DesktopApplication{QStringLiteral("org.gnome.TextEditor"), QStringLiteral("Text Editor"), {}, {}};
    EXPECT_EQ(BlockedAppPicker::frontmostApp(catalog),
              (BlockedAppEntry{"org.gnome.TextEditor", QStringLiteral("Text Editor")}));
    catalog.frontmost = DesktopApplication{QStringLiteral("app.nebrik.stikto"), QStringLiteral("Stikto"), {}, {}};
    EXPECT_FALSE(BlockedAppPicker::frontmostApp(catalog).has_value());  // never offers to exclude itself
    catalog.frontmost = DesktopApplication{QString(), std::nullopt, {}, {}};
    EXPECT_FALSE(BlockedAppPicker::frontmostApp(catalog).has_value());
}

// The picker dialog that pickApplication opened.
QDialog* openPicker()
{
    QDialog* found = nullptr;
    TestSupport::waitUntil([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("blockedAppPicker") && w->isVisible())
                found = qobject_cast<QDialog*>(w);
        return found != nullptr;
    });
    return found;
}

class PickApplication : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString apps = home.dataHome() + QStringLiteral("/applications");
        notes = writeFile(apps + QStringLiteral("/org.example.Notes.desktop"),
                          "[Desktop Entry]\nType=Application\nName=Notes\nExec=notes\n");
        catalog.running = {DesktopApplication{QStringLiteral("org.example.Notes"), QStringLiteral("Notes"), notes, {}},
                           DesktopApplication{QStringLiteral("org.example.Gone"),
                                              QStringLiteral("Gone"),
                                              apps + QStringLiteral("/gone.desktop"),
                                              {}}};
    }

    void pick()
    {
        BlockedAppPicker::pickApplication(
            [this](std::optional<BlockedAppEntry> entry) {
                ++calls;
                result = std::move(entry);
            },
            catalog);
    }

    TestSupport::ScopedHome home;
    FakeCatalog catalog;
    QString notes;
    int calls = 0;
    std::optional<BlockedAppEntry> result;
};

TEST_F(PickApplication, ChoosingAnApplicationGivesItsEntryOnce)
{
    pick();
    QDialog* dialog = openPicker();
    ASSERT_NE(dialog, nullptr);
    auto* list = dialog->findChild<QListWidget*>(QStringLiteral("applications"));
    auto* add = dialog->findChild<QPushButton*>(QStringLiteral("add"));
    ASSERT_TRUE(list && add);
    EXPECT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("Notes"));
    EXPECT_FALSE(add->isEnabled());
    list->setCurrentRow(0);
    EXPECT_TRUE(add->isEnabled());
    QTest::mouseClick(add, Qt::LeftButton);
    EXPECT_TRUE(TestSupport::waitUntil([&] { return calls > 0; }));
    QTest::qWait(50);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(result, (BlockedAppEntry{"org.example.Notes", QStringLiteral("Notes")}));
}

TEST_F(PickApplication, AnApplicationWhoseFileIsGoneGivesNone)
{
    pick();
    QDialog* dialog = openPicker();
    ASSERT_NE(dialog, nullptr);
    dialog->findChild<QListWidget*>(QStringLiteral("applications"))->setCurrentRow(1);
    dialog->accept();
    EXPECT_TRUE(TestSupport::waitUntil([&] { return calls > 0; }));
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(result.has_value());
}

TEST_F(PickApplication, CancellingGivesNone)
{
    pick();
    QDialog* dialog = openPicker();
    ASSERT_NE(dialog, nullptr);
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("cancel")), Qt::LeftButton);
    EXPECT_TRUE(TestSupport::waitUntil([&] { return calls > 0; }));
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(result.has_value());
}

TEST_F(PickApplication, ADialogDestroyedUnansweredGivesNoneOnce)
{
    pick();
    QDialog* dialog = openPicker();
    ASSERT_NE(dialog, nullptr);
    delete dialog;
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(result.has_value());
}

TEST_F(PickApplication, NothingRunningSaysSo)
{
    catalog.running.clear();
    pick();
    QDialog* dialog = openPicker();
    ASSERT_NE(dialog, nullptr);
    auto* note = dialog->findChild<QLabel*>(QStringLiteral("emptyNote"));
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->isVisible());
    EXPECT_FALSE(dialog->findChild<QPushButton*>(QStringLiteral("add"))->isEnabled());
    dialog->reject();
    EXPECT_TRUE(TestSupport::waitUntil([&] { return calls > 0; }));
    EXPECT_FALSE(result.has_value());
}

}  // namespace
