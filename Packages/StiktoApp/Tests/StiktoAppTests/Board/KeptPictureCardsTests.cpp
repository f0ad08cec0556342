// The pictures a board keeps as cards from one start to the next: what each
// way a run ends makes of them, counted per picture, and a board over a real
// folder whose picture a crash named stays a card through orderly starts
// until the person shows it.
#include "BoardControllerFixture.h"
#include "StiktoApp/Board/KeptPictureCards.h"
#include "StiktoApp/Board/StickerBoardController.h"
#include "StiktoApp/Board/StickerBoardRestore.h"
#include "StiktoApp/Groups/StickerGroupController.h"
#include "TestSupport/PngBytes.h"
#include "TestSupport/TestSupport.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace StiktoApp;
using namespace BoardControllerFixture;
using Kept = KeptPictureCards::Kept;
using Ending = RunEvidence::Ending;

namespace {

RunEvidence ended(Ending ending, const QString& run = QStringLiteral("before"))
{
    RunEvidence evidence;
    evidence.ending = ending;
    evidence.run = run;
    return evidence;
}

Kept kept(const QStringList& cards, const QString& countedIn = {}, const QMap<QString, int>& earlyEnds = {})
{
    return Kept{cards, countedIn, earlyEnds};
}

TEST(KeptPictureCardsNext, EachEndingKeepsCountsOrCardsThePicturesItNamed)
{
    const QStringList board{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    const struct {
        const char* name;
        Kept before;
        RunEvidence previous;
        QStringList named;
        Kept after;
        QStringList carded;
    } rows[] = {
        {"a crash cards every picture it names",
         kept({}),
         ended(Ending::crashed),
         {"b", "a"},
         kept({"b", "a"}),
         {"b", "a"}},
        {"orderly ends keep the cards", kept({"a"}), ended(Ending::orderly), {}, kept({"a"}), {}},
        {"a crash naming others keeps them too", kept({"a"}), ended(Ending::crashed), {"c"}, kept({"a", "c"}), {"c"}},
        {"a first early end counts one",
         kept({}),
         ended(Ending::early),
         {"a", "b"},
         kept({}, "now", {{"a", 1}, {"b", 1}}),
         {}},
        {"the third in a row cards it, whatever else was in hand and in what order",
         kept({}, "before", {{"a", 2}, {"b", 1}}),
         ended(Ending::early),
         {"c", "a"},
         kept({"a"}, "now", {{"c", 1}}),
         {"a"}},
        {"counts made at another run's start begin again",
         kept({}, "older", {{"a", 2}}),
         ended(Ending::early),
         {"a"},
         kept({}, "now", {{"a", 1}}),
         {}},
        {"an orderly end clears the counts, not the cards",
         kept({"c"}, "before", {{"a", 2}}),
         ended(Ending::orderly),
         {},
         kept({"c"}),
         {}},
        {"a crash ends the row of the pictures it did not name",
         kept({}, "before", {{"a", 2}}),
         ended(Ending::crashed),
         {"b"},
         kept({"b"}),
         {"b"}},
        {"an early end naming nothing ends every row",
         kept({}, "before", {{"a", 2}}),
         ended(Ending::early),
         {},
         kept({}),
         {}},
        {"a picture no longer on the board is dropped",
         kept({"gone", "a"}),
         ended(Ending::orderly),
         {},
         kept({"a"}),
         {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QStringList carded;
        const Kept after =
            KeptPictureCards::next(row.before, row.previous, QStringLiteral("now"), {board, row.named}, &carded);
        EXPECT_EQ(after.cards, row.after.cards);
        EXPECT_EQ(after.earlyEnds, row.after.earlyEnds);
        EXPECT_EQ(after.countedIn, row.after.countedIn);
        EXPECT_EQ(carded, row.carded);
        EXPECT_EQ(Kept::decode(after.encode()), after) << "as written and read back";
    }
}

TEST(KeptPictureCardsNext, WhatIsNoSuchFileReadsAsNothingKept)
{
    for (const QByteArray& data :
         {QByteArray(), QByteArray("not json"), QByteArray(R"({"version": 2, "cards": ["a"]})"),
          QByteArray(R"({"version": 1, "cards": "a"})")})
        EXPECT_EQ(Kept::decode(data), Kept()) << data.toStdString();
}

class KeptPictureCardsBoard : public ::testing::Test {
protected:
    void SetUp() override
    {
        sick = TestSupport::filledPng({17, 11}, QColor(200, 40, 40));
        sound = TestSupport::filledPng({19, 13}, QColor(40, 160, 70));
        sickAsset = StickerBoardStore::assetName(sick, QStringLiteral("png"));
        soundAsset = StickerBoardStore::assetName(sound, QStringLiteral("png"));
        ASSERT_TRUE(desk.folder.write(QStringLiteral("assets/") + sickAsset, sick));
        ASSERT_TRUE(desk.folder.write(QStringLiteral("assets/") + soundAsset, sound));
        ASSERT_TRUE(desk.folder.write(QStringLiteral("board.json"), QStringLiteral(R"({"version": 1, "stickers": [
        {"kind": "image", "asset": "%1", "title": "sick", "frame": {"x": 100, "y": 300, "width": 60, "height": 40}, "opacity": 1},
        {"kind": "image", "asset": "%2", "title": "sound", "frame": {"x": 300, "y": 300, "width": 60, "height": 40}, "opacity": 1}
      ]})")
                                                                        .arg(sickAsset, soundAsset)
                                                                        .toUtf8()));
    }

    // A start after a run that ended so: the pictures that came back as
    // cards, by their titles.
    QStringList start(const RunEvidence& previous, const QString& run)
    {
        desk.manager.closeAll();
        NebrikShared::StickerTestEnvironment::releaseClosed();
        board = desk.boardController(desk.manager, groups);
        board->pictureCards().keepAfter(previous, run);
        board->pictureCards().confirmShowing = [this](const QString& title, std::function<void(bool)> answered) {
            asked.append(title);
            answered(answer);
        };
        EXPECT_EQ(board->restore(), 2);
        QStringList titles;
        for (const QUuid& card : board->cards())
            titles.append(board->cardRecord(card)->title.value_or(QString()));
        return titles;
    }
    QUuid cardOf(const QString& title) const
    {
        for (const QUuid& card : board->cards())
            if (board->cardRecord(card)->title == title)
                return card;
        return {};
    }

    Desk desk;
    StickerGroupController groups{desk.manager};
    std::unique_ptr<StickerBoardController> board;
    QByteArray sick;
    QByteArray sound;
    QString sickAsset;
    QString soundAsset;
    QStringList asked;
    bool answer = false;
};

TEST_F(KeptPictureCardsBoard, APictureACrashNamedStaysACardThroughOrderlyStartsUntilShown)
{
    RunEvidence crash = ended(Ending::crashed, QStringLiteral("first"));
    StickerBoardRecord named;
    named.title = QStringLiteral("sick");
    named.asset = sickAsset;
    crash.stage = StickerBoardRestore::picturesDetail({named});
    EXPECT_EQ(start(crash, QStringLiteral("second")), QStringList{QStringLiteral("sick")});
    EXPECT_TRUE(QFile::exists(desk.folder.path(QLatin1String(KeptPictureCards::fileName))));
    for (const QString& run : {QStringLiteral("third"), QStringLiteral("fourth"), QStringLiteral("fifth")}) {
        SCOPED_TRACE(run.toStdString());
        EXPECT_EQ(start(ended(Ending::orderly), run), QStringList{QStringLiteral("sick")});
        EXPECT_TRUE(board->pictureCards().isKept(cardOf(QStringLiteral("sick"))));
    }

    // A press (or Show Picture) asks first; kept a card when the answer is no.
    board->restorePicture(cardOf(QStringLiteral("sick")));
    EXPECT_EQ(asked, QStringList{QStringLiteral("sick")});
    EXPECT_EQ(board->cards().size(), 1);
    EXPECT_EQ(start(ended(Ending::orderly), QStringLiteral("sixth")), QStringList{QStringLiteral("sick")});

    // Shown whole: from then on it comes back as itself.
    answer = true;
    board->restorePicture(cardOf(QStringLiteral("sick")));
    EXPECT_TRUE(board->cards().isEmpty());
    desk.scheduler.advance(StickerBoardController::pictureSettleDelay);
    EXPECT_TRUE(start(ended(Ending::orderly), QStringLiteral("seventh")).isEmpty());
}

TEST_F(KeptPictureCardsBoard, ThreeEarlyEndsInARowNamingAPictureMakeItACardForGood)
{
    StickerBoardRecord sickRecord;
    sickRecord.title = QStringLiteral("sick");
    sickRecord.asset = sickAsset;
    StickerBoardRecord soundRecord;
    soundRecord.title = QStringLiteral("sound");
    soundRecord.asset = soundAsset;
    // The pictures in hand at each kill, in the order their decoding began.
    const QList<QList<StickerBoardRecord>> inHand{{sickRecord, soundRecord}, {soundRecord, sickRecord}, {sickRecord}};
    QString previousRun = QStringLiteral("run0");
    for (qsizetype i = 0; i < inHand.size(); ++i) {
        RunEvidence killed = ended(Ending::early, previousRun);
        killed.stage = StickerBoardRestore::picturesDetail(inHand[i]);
        previousRun = QStringLiteral("run%1").arg(i + 1);
        const QStringList cards = start(killed, previousRun);
        if (i + 1 < inHand.size())
            EXPECT_TRUE(cards.isEmpty()) << "kill " << i + 1;
        else
            EXPECT_EQ(cards, QStringList{QStringLiteral("sick")});
    }
    EXPECT_EQ(start(ended(Ending::orderly, previousRun), QStringLiteral("later")), QStringList{QStringLiteral("sick")});
    const QJsonObject file =
        QJsonDocument::fromJson(TestSupport::readFile(desk.folder.path(QLatin1String(KeptPictureCards::fileName))))
            .object();
    EXPECT_FALSE(file.contains(QStringLiteral("earlyEnds"))) << "an orderly end leaves no count";
}

}  // namespace
