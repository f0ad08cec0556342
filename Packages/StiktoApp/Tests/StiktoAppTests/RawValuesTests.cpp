// The raw values of the application's enumerations: stored preferences, hot-key
// keys, D-Bus action names and URL sections all depend on them.
#include "NebrikShared/Shared/Localization/LocalizationManager.h"
#include "StiktoApp/AppLifecycle/ApplicationCommand.h"
#include "StiktoApp/History/PinHistoryRetention.h"
#include "StiktoApp/MainWindow/StickerListFilter.h"
#include "StiktoApp/MainWindow/StickerListRow.h"
#include "StiktoApp/MainWindow/StiktoMainModel.h"
#include "StiktoApp/Settings/StiktoHotkeyAction.h"
#include "StiktoApp/Settings/StiktoPresence.h"
#include "TestSupport/RawValues.h"
#include "TestSupport/TestSupport.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <optional>

using namespace StiktoApp;
using TestSupport::expectRawValues;

TEST(StiktoRawValues, InCaseOrder)
{
    expectRawValues<PinHistoryRetention>({"week", "month", "quarter", "forever"});
    expectRawValues<StiktoPresence>({"menuBar", "menuBarAndDock", "dock"});
    expectRawValues<StiktoHotkeyAction>(
        {"pinClipboard", "pinFile", "compose", "toggleAll", "reopenClosed", "showList", "pickColor"});
    expectRawValues<ApplicationCommand>({"pinClipboard", "pinFile", "pinWebPage", "composeNote", "pickColor",
                                         "toggleAll", "closeAll", "showMainWindow", "showHistory", "reopenClosed",
                                         "reopenAll", "quit", "openSettings", "openAbout", "showSetAside"});
    expectRawValues<StiktoMainModel::Section>({"desktop", "history", "favorites"});
    expectRawValues<StickerListRow::Kind>(
        {"image", "video", "text", "code", "color", "web", "pdf", "document", "audio", "file", "folder"});
    expectRawValues<StickerListFilter>({"all", "images", "text", "web", "documents", "other", "hidden"});
}

// The title keys are put together from the raw values, so no scan of the
// sources for L("...") sees them. The other tables have the same keys as the
// English one.
TEST(StiktoRawValues, EveryTitleKeyHasAText)
{
    EXPECT_EQ(titleKey(PinHistoryRetention::quarter), "stikto.history.retention.quarter");
    const QStringList keys = TestSupport::forEveryCase<PinHistoryRetention, StiktoPresence, StiktoHotkeyAction>(
        [](auto value) { return titleKey(value); });
    QStringList listKeys;
    for (const StickerListRow::Kind kind : allCases<StickerListRow::Kind>())
        listKeys.append(QStringLiteral("stikto.kind.") + toRaw(kind));
    for (const StickerListFilter filter : allCases<StickerListFilter>())
        listKeys.append(QStringLiteral("stikto.list.filter.") + toRaw(filter));
    EXPECT_EQ(listKeys.size(), 18);
    const QString folder = TestSupport::sourceDir() + QStringLiteral("/Packages/NebrikShared/Resources/Localization");
    const std::optional<QString> path = NebrikShared::LocalizationManager::tableURL(QStringLiteral("en"), {folder});
    ASSERT_TRUE(path.has_value());
    const std::optional<NebrikShared::LocalizationManager::Table> english =
        NebrikShared::LocalizationManager::readTable(*path);
    ASSERT_TRUE(english.has_value());
    for (const QString& key : keys + listKeys)
        EXPECT_FALSE(english->value(key).isEmpty()) << key.toStdString();
}
