// Every road that pins other than an Open (drops, the chooser, the clipboard,
// the composer, History's pin again) keeps what it took before the program can
// end; and an Open of the clipboard is answered once what it held is kept.
#include "AppLifecycle/AcceptedPinsFixture.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace StiktoApp {
namespace {

using Item = PendingPins::Item;

// Each road that pins has kept what it took by the time it returns (a drop's
// source is told, the person sees the chooser close, the clipboard read): a
// quit, or the program killed, right after it loses none of it, and the next
// start pins it once.
TEST_F(AcceptedPinsTest, EveryRoadThatPinsKeepsWhatItTookWhenTheProgramEndsRightAfter)
{
    const QString file = home.path() + QStringLiteral("/chosen note.txt");
    ASSERT_TRUE(TestSupport::writeFile(file, "from a chosen file"));
    const QByteArray picture = TestSupport::filledPng({37, 11}, QColor(20, 140, 200));
    const struct Row {
        const char* name;
        std::function<void()> road;
        QStringList pinned;
    } rows[] = {
        {"a drop of text",
         [&] {
             QMimeData data;
             data.setText(QStringLiteral("dropped note"));
             ASSERT_TRUE(delegate().drop(data));
         },
         {"dropped note"}},
        {"a drop of a picture",
         [&] {
             QMimeData data;
             data.setData(QStringLiteral("image/png"), picture);
             ASSERT_TRUE(delegate().drop(data));
         },
         {"picture 37x11"}},
        {"a drop of files",
         [&] {
             QMimeData data;
             data.setUrls({QUrl::fromLocalFile(file), QUrl::fromLocalFile(home.path() + "/gone.txt")});
             ASSERT_TRUE(delegate().drop(data));
         },
         {"from a chosen file"}},
        {"the file chooser",
         [&] {
             chosenFiles = {QUrl::fromLocalFile(file)};
             delegate().perform(ApplicationCommand::pinFile, StiktoAppDelegate::Origin::user);
         },
         {"from a chosen file"}},
        {"the clipboard hot key",
         [&] {
             copy({{QStringLiteral("text/plain;charset=utf-8"), "copied note"}});
             hotKeys.press(controlOptionP, 7);
         },
         {"copied note"}},
        {"the tray's Pin Clipboard",
         [&] {
             copy({{QStringLiteral("image/png"), picture}});
             statusItem->choose(ApplicationCommand::pinClipboard);
         },
         {"picture 37x11"}},
        {"the composer",
         [&] {
             delegate().showComposer(PinComposerMode::note);
             delegate().composer()->model().setText(QStringLiteral("composed note"));
             delegate().composer()->model().pin();
         },
         {"composed note"}},
        {"History's pin again",
         [&] {
             delegate().open({pinURL("from the history")});
             scheduler.advance(0);
             stickers().closeAll();
             letSavesRun();
             const QList<PinHistoryEntry> entries = delegate().board().history().history().entries;
             const auto entry = std::find_if(entries.cbegin(), entries.cend(), [](const PinHistoryEntry& one) {
                 return one.record.text == QStringLiteral("from the history");
             });
             ASSERT_NE(entry, entries.cend());
             ASSERT_TRUE(delegate().board().history().pinAgain(entry->id));
         },
         {"from the history"}},
    };
    for (const bool quits : {true, false}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.name) + (quits ? ", then a quit" : ", then killed"));
            launch();
            row.road();
            if (quits)
                delegate().applicationWillTerminate();
            restart();
            launch();
            EXPECT_TRUE(TestSupport::waitUntil(
                [&] {
                    scheduler.advance(0);
                    return signs() == row.pinned;
                },
                20000))
                << signs().join(u',').toStdString();
            letSavesRun();
            // Nothing is left but a dropped file that is not there: it waits for it.
            QList<Item> left = journal();
            left.removeIf([](const Item& item) { return item.kind == Item::Kind::file && !QFile::exists(item.value); });
            EXPECT_TRUE(left.isEmpty());
            // Once, not again at the start after.
            restart();
            launch();
            for (int i = 0; i < 4; ++i)
                scheduler.advance(0);
            EXPECT_EQ(signs(), row.pinned);
            stickers().closeAll();
            letSavesRun();
            restart();
        }
    }
}

// History's "pin again" keeps what it pinned as every other road does: a
// quit, or the program killed, right after it loses none of it, and the next
// start pins it once. A picture comes back from the asset its entry named,
// even when the entry left the history right after and the history's save
// then collected what neither the board nor the history named any more.
TEST_F(AcceptedPinsTest, HistorysPinAgainIsOnTheDeskOnceWhenTheProgramEndsRightAfter)
{
    const QByteArray picture = TestSupport::filledPng({23, 41}, QColor(90, 30, 160));
    const auto dropPicture = [&] {
        QMimeData data;
        data.setData(QStringLiteral("image/png"), picture);
        ASSERT_TRUE(delegate().drop(data));
    };
    // Its record names the file the board keeps its text in, as the history
    // does: the journal holds no copy of the text.
    const QString longNote = QStringLiteral("a long note pinned again ").repeated(300);
    const struct Row {
        const char* name;
        // Pins what is closed and then pinned again from the history.
        std::function<void()> pin;
        QString sign;
        bool removesEntry = false;
    } rows[] = {
        {"a note", [&] { delegate().open({pinURL("pinned again")}); }, "pinned again"},
        {"a long note", [&] { ASSERT_EQ(delegate().pin(PinServiceRequest{longNote}), std::nullopt); }, longNote},
        {"a picture", dropPicture, "picture 23x41"},
        {"a picture whose entry is removed right after", dropPicture, "picture 23x41", true},
    };
    for (const bool quits : {true, false}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.name) + (quits ? ", then a quit" : ", then killed"));
            launch();
            row.pin();
            scheduler.advance(0);
            stickers().closeAll();
            letSavesRun();
            PinHistoryController& history = delegate().board().history();
            ASSERT_EQ(history.history().entries.size(), 1);
            const QUuid entry = history.history().entries[0].id;
            ASSERT_TRUE(history.pinAgain(entry));
            EXPECT_EQ(signs(), QStringList{row.sign});
            if (row.sign == longNote) {
                const QList<Item> kept = journal();
                const auto record = std::find_if(kept.cbegin(), kept.cend(),
                                                 [](const Item& item) { return item.kind == Item::Kind::record; });
                ASSERT_NE(record, kept.cend());
                const QJsonObject written =
                    QJsonDocument::fromJson(record->valueFile.isEmpty() ? record->value.toUtf8()
                                                                        : TestSupport::readFile(record->valueFile))
                        .object();
                EXPECT_TRUE(written.value(u"textAsset").isString());
                EXPECT_FALSE(written.contains(u"text")) << "the text itself";
            }
            if (row.removesEntry)
                history.remove(entry);
            if (quits)
                delegate().applicationWillTerminate();
            restart();
            launch();
            EXPECT_TRUE(TestSupport::waitUntil([&] {
                scheduler.advance(0);
                return signs() == QStringList{row.sign};
            })) << signs().join(u',').toStdString();
            // A long note's text is stored on a worker before the board is saved.
            EXPECT_TRUE(TestSupport::waitUntil([&] {
                letSavesRun();
                return journal().isEmpty();
            }));
            // Once, not again at the start after.
            restart();
            launch();
            for (int i = 0; i < 4; ++i)
                scheduler.advance(0);
            EXPECT_EQ(signs(), QStringList{row.sign});
            stickers().closeAll();
            delegate().board().history().clear(false);
            letSavesRun();
            restart();
        }
    }
}

// An Open of the clipboard URL and the pinClipboard action are answered once
// what the clipboard held is in the journal: text, files and a picture's
// bytes alike. A clipboard that gives nothing is answered as before.
TEST_F(AcceptedPinsTest, TheClipboardIsAnsweredOnceWhatItHeldIsKept)
{
    launch();
    const QString file = home.path() + QStringLiteral("/copied file.txt");
    ASSERT_TRUE(TestSupport::writeFile(file, "a copied file"));
    const QByteArray picture = TestSupport::filledPng({13, 29}, QColor(250, 200, 0));
    const struct Row {
        const char* name;
        QList<Platform::PasteboardRepresentation> copied;
        Item::Kind kept;
        QString pinned;
    } rows[] = {
        {"text", {{QStringLiteral("text/plain;charset=utf-8"), "copied text"}}, Item::Kind::offer, "copied text"},
        {"a file",
         {{QStringLiteral("text/uri-list"), QUrl::fromLocalFile(file).toEncoded() + "\r\n"}},
         Item::Kind::file,
         "a copied file"},
        {"a picture", {{QStringLiteral("image/png"), picture}}, Item::Kind::offer, "picture 13x29"},
    };
    for (const ApplicationRequest& request : {ApplicationRequest::open({QUrl(QStringLiteral("stikto://clipboard"))}),
                                              ApplicationRequest::perform(ApplicationCommand::pinClipboard)}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.name) + ", " + request.description().toStdString());
            copy(row.copied);
            auto keptWhenAnswered = std::make_shared<std::optional<QList<Item>>>();
            services->requests().submit(request, [this, keptWhenAnswered](const Answer& answer) {
                EXPECT_EQ(answer, std::nullopt);
                *keptWhenAnswered = journal();
            });
            deliver();
            ASSERT_TRUE(keptWhenAnswered->has_value()) << "not answered";
            ASSERT_EQ((*keptWhenAnswered)->size(), 1) << "answered before it was kept";
            EXPECT_EQ((*keptWhenAnswered)->at(0).kind, row.kept);
            scheduler.advance(0);
            EXPECT_EQ(signs().last(), row.pinned);
            letSavesRun();
            EXPECT_TRUE(journal().isEmpty());
        }
    }

    const int before = beeps;
    clipboard.clearContents();
    EXPECT_EQ(ask(ApplicationRequest::open({QUrl(QStringLiteral("stikto://clipboard"))})),
              std::optional<Answer>(std::in_place, std::nullopt));
    EXPECT_EQ(beeps, before + 1);
}

}  // namespace
}  // namespace StiktoApp
