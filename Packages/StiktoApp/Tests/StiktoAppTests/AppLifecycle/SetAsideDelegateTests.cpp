// The pins an earlier run set aside, as the delegate puts them within reach:
// one notice at the start, offering them back; the tray menu lists them until
// they are pinned again; reopening closed stickers never brings them back.
#include "AppLifecycle/AcceptedPinsFixture.h"

#include <gtest/gtest.h>

namespace StiktoApp {
namespace {

const StatusMenuItem* setAsideItem(const QList<StatusMenuItem>& menu)
{
    for (const StatusMenuItem& item : menu)
        if (item.action == ApplicationCommand::showSetAside)
            return &item;
    return nullptr;
}

TEST_F(AcceptedPinsTest, AStartOffersThePinsSetAsideOnceAndTheTrayListsThemUntilPinnedAgain)
{
    const QString ids[] = {QUuid::createUuid().toString(QUuid::WithoutBraces),
                           QUuid::createUuid().toString(QUuid::WithoutBraces)};
    ASSERT_TRUE(TestSupport::writeFile(boardFolder() + u'/' + PendingPins::setAsideFileName,
                                       QStringLiteral(R"({"version": 1, "pins": [
            {"id": "%1", "kind": "url", "value": "%3", "setAside": "pinning it ended the program"},
            {"id": "%2", "kind": "text", "value": "set aside too", "setAside": "pinning it ended the program"}]})")
                                           .arg(ids[0], ids[1], pinURL(QStringLiteral("set%20aside")).toString())
                                           .toUtf8()));

    launch();
    for (int i = 0; i < 10; ++i)
        scheduler.advance(0);
    ASSERT_EQ(offers.size(), 1);
    EXPECT_TRUE(offers[0].message.contains(QStringLiteral("while it was pinning 2 pins")))
        << qPrintable(offers[0].message);
    ASSERT_EQ(offers[0].choices.size(), 3);
    EXPECT_EQ(offers[0].choices[0].title, QStringLiteral("Pin Again"));
    ASSERT_TRUE(statusItem);
    const StatusMenuItem* listed = setAsideItem(statusItem->menu);
    ASSERT_TRUE(listed);
    EXPECT_TRUE(listed->title.contains(QStringLiteral("(2)"))) << qPrintable(listed->title);

    // Not what reopening closed stickers brings back.
    delegate().perform(ApplicationCommand::reopenAll, StiktoAppDelegate::Origin::user);
    scheduler.advance(0);
    EXPECT_TRUE(texts().isEmpty());

    offers[0].choices[0].chosen();
    for (int i = 0; i < 10; ++i)
        scheduler.advance(0);
    EXPECT_EQ(texts(), (QStringList{"set aside", "set aside too"}));
    EXPECT_EQ(setAsideItem(statusItem->menu), nullptr);
    letSavesRun();
    EXPECT_EQ(boardTexts(), (QStringList{"set aside", "set aside too"}));
    EXPECT_TRUE(journal().isEmpty());
    const QJsonObject list =
        QJsonDocument::fromJson(TestSupport::readFile(boardFolder() + u'/' + PendingPins::setAsideFileName)).object();
    EXPECT_TRUE(list.value("pins").toArray().isEmpty());

    // Told once: the next start has nothing to say, nor to pin again.
    restart();
    launch();
    for (int i = 0; i < 10; ++i)
        scheduler.advance(0);
    EXPECT_EQ(offers.size(), 1);
    EXPECT_EQ(texts(), (QStringList{"set aside", "set aside too"}));
}

}  // namespace
}  // namespace StiktoApp
