// The pins an earlier run set aside, as the delegate puts them within reach:
// one notice at the start, asking until the person answers it; the tray menu
// (or, without a tray icon, the main window) lists them until they are pinned
// again; reopening closed stickers never brings them back.
#include "AppLifecycle/AcceptedPinsFixture.h"
#include "StiktoApp/AppLifecycle/SetAsideOffer.h"

#include <QFile>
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
    // Asked in the start's one notice, shown once the start has read everything.
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] {
            scheduler.advance(0);
            return !delegate().isGatheringStartNotice();
        },
        20000));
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

// The list as a start left it that set two pins aside because Stikto crashed
// pinning them, the second for the second time, and was ended before the
// person answered its notice.
class SetAsideNoticeTest : public AcceptedPinsTest {
protected:
    void writeList(const QString& entries)
    {
        ASSERT_TRUE(TestSupport::writeFile(
            boardFolder() + u'/' + PendingPins::setAsideFileName,
            (QStringLiteral(R"({"version": 1, "pins": [)") + entries + QStringLiteral("]}")).toUtf8()));
    }
    QString crashed(const QString& id, const QString& note, int times = 1) const
    {
        return QStringLiteral(R"({"id": "%1", "kind": "text", "value": "%2", "times": %3,
                                  "setAside": "pinning it ended the program"})")
            .arg(id, note)
            .arg(times);
    }
    QString unreadable(const QString& id) const
    {
        return QStringLiteral(R"({"id": "%1", "kind": "text", "valueFile": "%1.txt",
                                  "setAside": "its value file cannot be read"})")
            .arg(id);
    }
    // Once the start's notice no longer gathers.
    void turn()
    {
        EXPECT_TRUE(TestSupport::waitUntil(
            [&] {
                scheduler.advance(0);
                return !delegate().isGatheringStartNotice();
            },
            20000));
        for (int i = 0; i < 10; ++i)
            scheduler.advance(0);
    }
    QList<bool> toldOnDisk() const
    {
        QList<bool> told;
        const QJsonObject list =
            QJsonDocument::fromJson(TestSupport::readFile(boardFolder() + u'/' + PendingPins::setAsideFileName))
                .object();
        for (const QJsonValue& pin : list.value("pins").toArray())
            told.append(pin.toObject().value("told").toBool());
        return told;
    }
    static QStringList titles(const Offer& offer)
    {
        QStringList out;
        for (const StiktoAppDelegate::Environment::Choice& choice : offer.choices)
            out.append(choice.title + (choice.isDefault ? QStringLiteral(" (default)") : QString()));
        return out;
    }
    static const StiktoAppDelegate::Environment::Choice& choice(const Offer& offer, const QString& title)
    {
        for (const StiktoAppDelegate::Environment::Choice& one : offer.choices)
            if (one.title == title)
                return one;
        static const StiktoAppDelegate::Environment::Choice none;
        ADD_FAILURE() << "no choice " << qPrintable(title);
        return none;
    }
    const QString ids[2] = {QUuid::createUuid().toString(QUuid::WithoutBraces),
                            QUuid::createUuid().toString(QUuid::WithoutBraces)};
};

// Told only once the person answered: a start ended at any moment before
// that leaves the notice to the next start; any answer, closing it too, is one.
TEST_F(SetAsideNoticeTest, ThePersonIsToldOnlyOnceTheyAnsweredTheNotice)
{
    const struct Row {
        const char* name;
        // Seconds the start runs after the notice could first show.
        double runs;
        // The answer taken: none, the start ends unanswered.
        QString answer;
    } rows[] = {
        {"ended at once", 0, {}},
        {"ended 50 ms after", 0.05, {}},
        {"ended 200 ms after", 0.2, {}},
        {"Later", 0, QStringLiteral("Later")},
        {"Show", 0, QStringLiteral("Show…")},
        {"Pin Again", 0, QStringLiteral("Pin Again")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        writeList(crashed(ids[0], QStringLiteral("first")) + u',' + crashed(ids[1], QStringLiteral("second"), 2));
        offers.clear();
        launch();
        turn();
        ASSERT_EQ(offers.size(), 1);
        scheduler.advance(row.runs);
        EXPECT_EQ(toldOnDisk(), (QList<bool>{false, false})) << "shown is not told";
        if (!row.answer.isEmpty())
            choice(offers[0], row.answer).chosen();
        turn();
        restart();
        launch();
        turn();
        EXPECT_EQ(offers.size(), row.answer.isEmpty() ? 2 : 1);
        if (offers.size() == 2) {
            EXPECT_EQ(offers[1].message, offers[0].message);
        }
        restart();
        ASSERT_TRUE(QFile::remove(boardFolder() + u'/' + PendingPins::setAsideFileName));
    }
}

// A pin Stikto crashed on: the notice says so (again, the second time),
// offers Save As… and keeps Pin Again from Return; Save As writes the note
// where the person chose and leaves the pin set aside.
TEST_F(SetAsideNoticeTest, APinStiktoCrashedOnIsOfferedToBeSavedAndNotPinnedByDefault)
{
    const QString note = QStringLiteral("A note that crashed Stikto. ") + QString(5000, u'c');
    ASSERT_TRUE(
        TestSupport::writeFile(boardFolder() + QStringLiteral("/pending-pins/") + ids[0] + QStringLiteral(".txt"),
                               note.toUtf8()));
    writeList(QStringLiteral(R"({"id": "%1", "kind": "text", "valueFile": "%1.txt", "times": 2,
                                 "setAside": "pinning it ended the program"})")
                  .arg(ids[0]));
    launch();
    turn();
    ASSERT_EQ(offers.size(), 1);
    EXPECT_TRUE(offers[0].message.contains(QStringLiteral("crashed again while pinning one pin")))
        << qPrintable(offers[0].message);
    EXPECT_EQ(titles(offers[0]), (QStringList{"Save As…", "Pin Again", "Show…", "Later (default)"}));

    saveTo = home.path() + QStringLiteral("/saved note.txt");
    choice(offers[0], QStringLiteral("Save As…")).chosen();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return TestSupport::readFile(saveTo) == note.toUtf8(); }, 20000));
    ASSERT_EQ(savePanels.size(), 1);
    EXPECT_TRUE(savePanels[0].endsWith(QStringLiteral("/A note that crashed Stikto. cccccccccccc.txt")))
        << qPrintable(savePanels[0]);
    EXPECT_TRUE(texts().isEmpty()) << "saved, not pinned";
    EXPECT_EQ(delegate().setAsidePins().rows().size(), 1);
    EXPECT_EQ(toldOnDisk(), QList<bool>{true});

    // A folder that cannot be written: said, nothing lost.
    ASSERT_TRUE(TestSupport::writeFile(home.path() + QStringLiteral("/a file"), "x"));
    saveTo = home.path() + QStringLiteral("/a file/note.txt");
    delegate().setAsideOffer().saveAs(QUuid::fromString(ids[0]));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !told.isEmpty(); }, 20000));
    EXPECT_TRUE(told.last().contains(QStringLiteral("could not save the content"))) << qPrintable(told.last());
    EXPECT_EQ(delegate().setAsidePins().rows().size(), 1);
}

// A save panel cancelled saves nothing and lets nothing go: the pin stays
// listed with its value file, to be saved at the next try.
TEST_F(SetAsideNoticeTest, ACancelledSaveAsKeepsThePinSetAsideWithItsValueFile)
{
    const QString note = QStringLiteral("A note to keep. ") + QString(5000, u'k');
    const QString valueFile = boardFolder() + QStringLiteral("/pending-pins/") + ids[0] + QStringLiteral(".txt");
    ASSERT_TRUE(TestSupport::writeFile(valueFile, note.toUtf8()));
    writeList(QStringLiteral(R"({"id": "%1", "kind": "text", "valueFile": "%1.txt",
                                 "setAside": "pinning it ended the program"})")
                  .arg(ids[0]));
    launch();
    turn();
    ASSERT_EQ(offers.size(), 1);
    saveTo.clear();
    choice(offers[0], QStringLiteral("Save As…")).chosen();
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] {
            scheduler.advance(0);
            return savePanels.size() == 1;
        },
        20000));
    turn();
    letSavesRun();
    EXPECT_EQ(delegate().setAsidePins().rows().size(), 1);
    EXPECT_EQ(toldOnDisk(), QList<bool>{true}) << "still in the list, told";
    EXPECT_EQ(TestSupport::readFile(valueFile), note.toUtf8());
    EXPECT_TRUE(texts().isEmpty());
    EXPECT_TRUE(told.isEmpty()) << qPrintable(told.join(u'|'));

    // The next try saves it.
    saveTo = home.path() + QStringLiteral("/kept note.txt");
    delegate().setAsideOffer().saveAs(QUuid::fromString(ids[0]));
    EXPECT_TRUE(TestSupport::waitUntil([&] { return TestSupport::readFile(saveTo) == note.toUtf8(); }, 20000));
    EXPECT_EQ(delegate().setAsidePins().rows().size(), 1);
}

// A pin whose content is gone: said so, offered to be let go, never pinned again.
TEST_F(SetAsideNoticeTest, APinWhoseContentIsGoneIsOfferedToBeDiscardedNotPinnedAgain)
{
    writeList(unreadable(ids[0]));
    launch();
    turn();
    ASSERT_EQ(offers.size(), 1);
    EXPECT_TRUE(offers[0].message.contains(QStringLiteral("can no longer be read"))) << qPrintable(offers[0].message);
    EXPECT_FALSE(offers[0].message.contains(QStringLiteral("pin it again"))) << qPrintable(offers[0].message);
    EXPECT_EQ(titles(offers[0]), (QStringList{"Discard", "Show…", "Later (default)"}));
    delegate().pinSetAsideAgain({QUuid::fromString(ids[0])});
    turn();
    EXPECT_TRUE(journal().isEmpty()) << "not pinned again";
    EXPECT_EQ(offers.size(), 1) << "no notice comes back";
    choice(offers[0], QStringLiteral("Discard")).chosen();
    turn();
    EXPECT_TRUE(delegate().setAsidePins().isEmpty());
    EXPECT_TRUE(toldOnDisk().isEmpty());
}

// A damaged list is kept aside, and the start's notice says how many pins it
// held as far as it can be read and how to get them back; their value files stay.
TEST_F(SetAsideNoticeTest, ADamagedListIsToldWithThePinsItHeld)
{
    const QString valueFile = boardFolder() + QStringLiteral("/pending-pins/") + ids[1] + QStringLiteral(".txt");
    ASSERT_TRUE(TestSupport::writeFile(valueFile, "a long note"));
    ASSERT_TRUE(TestSupport::writeFile(boardFolder() + u'/' + PendingPins::setAsideFileName,
                                       (QStringLiteral(R"({"version": 1, "pins": [)") +
                                        crashed(ids[0], QStringLiteral("first")) + u',' + unreadable(ids[1]))
                                           .toUtf8()));
    launch();
    turn();
    QStringList said = told;
    for (const Offer& offer : offers)
        said.append(offer.message);
    const QString all = said.join(u'|');
    EXPECT_TRUE(all.contains(QStringLiteral("could not read pending-pins.set-aside.json"))) << qPrintable(all);
    EXPECT_TRUE(all.contains(QStringLiteral("It held 2 set-aside pins, as far as it can be read."))) << qPrintable(all);
    EXPECT_TRUE(delegate().setAsidePins().isEmpty());
    EXPECT_TRUE(QFile::exists(valueFile));
}

// What a start tells is one notice: its own arguments' refusals, told before
// the launch, and the question of the pins set aside join it.
TEST_F(SetAsideNoticeTest, TheStartsRefusalsAndTheSetAsideQuestionAreOneNotice)
{
    writeList(crashed(ids[0], QStringLiteral("first")));
    delegate().tellAtStart(QStringLiteral("/tmp/missing.png does not exist."));
    launch();
    turn();
    EXPECT_TRUE(told.isEmpty()) << qPrintable(told.join(u'|'));
    ASSERT_EQ(offers.size(), 1);
    EXPECT_TRUE(offers[0].message.startsWith(QStringLiteral("/tmp/missing.png does not exist.\n\n")))
        << qPrintable(offers[0].message);
    EXPECT_TRUE(offers[0].message.contains(QStringLiteral("crashed while it was pinning one pin")));

    // Set aside once the notice was shown: a notice of its own, asking only of the new one.
    const QString more = QUuid::createUuid().toString(QUuid::WithoutBraces);
    writeList(crashed(ids[0], QStringLiteral("first")) + u',' + crashed(more, QStringLiteral("later")));
    delegate().offerSetAside();
    ASSERT_EQ(offers.size(), 2);
    EXPECT_TRUE(offers[1].message.contains(QStringLiteral("pinning one pin")));
    EXPECT_FALSE(offers[1].message.contains(QStringLiteral("missing.png")));
    delegate().offerSetAside();
    EXPECT_EQ(offers.size(), 2) << "nothing is asked twice while unanswered";
}

// Without a tray icon the main window offers the list, with the count.
TEST_F(SetAsideNoticeTest, TheMainWindowCountsThePinsSetAsideWhileNoTrayIconListsThem)
{
    const struct Row {
        const char* name;
        bool tray;
        int shown;
    } rows[] = {{"no tray", false, 2}, {"a tray", true, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        restart();
        trayAvailable = row.tray;
        writeList(crashed(ids[0], QStringLiteral("first")) + u',' + unreadable(ids[1]));
        mainWindowSetAside = -1;
        launch();
        turn();
        ASSERT_TRUE(delegate().mainWindow());
        EXPECT_EQ(mainWindowSetAside, row.shown);
        delegate().discardSetAside({QUuid::fromString(ids[1])});
        EXPECT_EQ(mainWindowSetAside, row.shown / 2);
    }
}

}  // namespace
}  // namespace StiktoApp
