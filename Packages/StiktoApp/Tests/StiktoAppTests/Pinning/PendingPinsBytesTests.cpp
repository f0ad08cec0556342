// Values of bytes in the pending pins (an offer's types and bytes): kept as
// they are in a value file of their own, read back whole by the next start,
// written on a worker when long; a file of them cut short or spoilt is set
// aside as a value that cannot be read; one that cannot be written refuses
// its pin and leaves nothing behind.
#include "Board/BoardFolderFixture.h"
#include "StiktoApp/Pinning/Journal/PendingPins.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>

namespace StiktoApp {
namespace {

using Item = PendingPins::Item;
using Piece = Item::Piece;

QByteArray everyByte(qsizetype length)
{
    QByteArray bytes(length, Qt::Uninitialized);
    for (qsizetype i = 0; i < length; ++i)
        bytes[i] = char(i % 251 + i / 251 % 5);
    return bytes;
}

Item offerOf(QList<Piece> pieces)
{
    Item item{{}, Item::Kind::offer, {}};
    item.pieces = std::move(pieces);
    return item;
}

QString valueFile(const QUuid& id)
{
    return PendingPins::valuesFolderName + u'/' + id.toString(QUuid::WithoutBraces) + QStringLiteral(".txt");
}

class PendingPinsBytesTest : public ::testing::Test {
protected:
    std::unique_ptr<PendingPins> start()
    {
        auto journal = std::make_unique<PendingPins>(m_folder.board, m_folder.makeGuard());
        journal->onSetAside = [this](PendingPins::SetAsideReason reason, int count, const QString&) {
            EXPECT_EQ(reason, PendingPins::SetAsideReason::valueUnreadable);
            m_setAside += count;
        };
        return journal;
    }
    // What acceptLater() tells, once it is told.
    std::optional<QList<Item>> acceptLater(PendingPins& journal, QList<Item> items, QString* why = nullptr)
    {
        auto told = std::make_shared<std::optional<std::pair<std::optional<QList<Item>>, QString>>>();
        journal.acceptLater(std::move(items), [told](const std::optional<QList<Item>>& kept, const QString& notKept) {
            EXPECT_FALSE(told->has_value()) << "told twice";
            *told = std::pair(kept, notKept);
        });
        EXPECT_TRUE(TestSupport::waitUntil([&] { return told->has_value(); }, 30000));
        if (!told->has_value())
            return std::nullopt;
        if (why)
            *why = (*told)->second;
        return (*told)->first;
    }
    QStringList valueFiles() const { return m_folder.entries(PendingPins::valuesFolderName); }

    BoardFolderFixture::Folder m_folder;
    int m_setAside = 0;
};

// Whatever the pieces (none long, an empty one, one byte, many types, every
// byte value), kept in place or on the worker: the next start reads them back
// as they were given, from a file that holds them as they are.
TEST_F(PendingPinsBytesTest, PiecesComeBackAsTheyWereGivenFromAFileThatHoldsThemAsTheyAre)
{
    const QByteArray binary = everyByte(PendingPins::piecesWrittenAsideBytes + 1000);
    const struct Row {
        const char* name;
        QList<Piece> pieces;
    } rows[] = {
        {"an empty piece", {{QStringLiteral("application/x-empty"), {}}}},
        {"one byte", {{QStringLiteral("text/plain"), "x"}}},
        {"no pieces of bytes at all but their types",
         {{QStringLiteral("a"), {}}, {QStringLiteral("b"), {}}, {QStringLiteral("c"), {}}}},
        {"many types, one of them a type with a line's end and quotes",
         {{QStringLiteral("text/plain;charset=utf-8"), "plain \xc3\xa9"},
          {QStringLiteral("text/html"), "<b>bold</b>"},
          {QStringLiteral("weird \"type\"\n\twith\\ends"), "\n\n"},
          {QStringLiteral("image/png"), everyByte(300)},
          {QStringLiteral("application/x-empty"), {}}}},
        {"every byte value, long enough for the worker",
         {{QStringLiteral("image/bmp"), binary}, {QStringLiteral("text/plain"), "after it"}}},
    };
    for (const bool later : {false, true}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.name) + (later ? ", kept later" : ", kept at once"));
            std::unique_ptr<PendingPins> journal = start();
            journal->load();
            const std::optional<QList<Item>> kept =
                later ? acceptLater(*journal, {offerOf(row.pieces)}) : journal->accept({offerOf(row.pieces)});
            ASSERT_TRUE(kept.has_value());
            ASSERT_EQ(kept->size(), 1);
            const QUuid id = kept->at(0).id;

            // Raw after a short header, never text of them.
            const QByteArray file = TestSupport::readFile(m_folder.path(valueFile(id)));
            qint64 bytes = 0;
            for (const Piece& piece : row.pieces)
                bytes += piece.bytes.size();
            EXPECT_LT(file.size() - bytes, 120 * row.pieces.size() + 40);
            EXPECT_TRUE(file.endsWith(row.pieces.last().bytes));
            if (bytes > 100) {
                EXPECT_TRUE(file.contains(row.pieces.first().bytes));
            }

            const QList<Item> read = start()->load();
            ASSERT_EQ(read.size(), 1);
            EXPECT_EQ(read[0].id, id);
            EXPECT_TRUE(read[0].pieces.isEmpty()) << "read at once";
            const std::optional<Item> back = PendingPins::readBack(read[0]);
            ASSERT_TRUE(back.has_value());
            EXPECT_EQ(back->pieces, row.pieces);
            EXPECT_TRUE(back->valueFile.isEmpty());
            EXPECT_EQ(m_setAside, 0);
            journal->nothingPinned({id});
            EXPECT_TRUE(valueFiles().isEmpty());
        }
    }
}

// A value file an earlier build wrote (text, as every value was) is read back
// as text still, beside a file of pieces.
TEST_F(PendingPinsBytesTest, AValueFileOfTextAnEarlierBuildWroteIsReadBackAsText)
{
    const QString longText(PendingPins::inlineValueChars + 10, u'\u00e9');
    const QList<Item> kept =
        *start()->accept({{{}, Item::Kind::offer, longText}, offerOf({{QStringLiteral("image/png"), "png"}})});
    const QList<Item> read = start()->load();
    ASSERT_EQ(read.size(), 2);
    const std::optional<Item> text = PendingPins::readBack(read[0]);
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(text->value, longText);
    EXPECT_TRUE(text->pieces.isEmpty());
    EXPECT_EQ(PendingPins::readBack(read[1])->pieces, kept[1].pieces);
}

// A file of pieces cut short, longer than its header says, or whose header is
// spoilt is a value that cannot be read: set aside at the next start (kept,
// the person told), or when it gave nothing once it went bad after the start.
TEST_F(PendingPinsBytesTest, AFileOfPiecesCutShortOrSpoiltIsSetAsideAsAValueThatCannotBeRead)
{
    const QByteArray picture = everyByte(5000);
    const struct Row {
        const char* name;
        std::function<QByteArray(const QByteArray&)> spoil;
    } rows[] = {
        {"cut short by a byte", [](const QByteArray& file) { return file.chopped(1); }},
        {"cut within its header", [](const QByteArray& file) { return file.left(20); }},
        {"a byte too many", [](const QByteArray& file) -> QByteArray { return file + 'x'; }},
        {"a header that is no JSON",
         [](const QByteArray& file) {
             QByteArray spoilt = file;
             spoilt[spoilt.indexOf('[')] = '{';
             return spoilt;
         }},
        {"a header naming a length that is no whole number",
         [](const QByteArray& file) {
             QByteArray spoilt = file;
             return spoilt.replace("\"bytes\":5000", "\"bytes\":4999.5");
         }},
        {"a header naming a negative length",
         [](const QByteArray& file) {
             QByteArray spoilt = file;
             return spoilt.replace("\"bytes\":5000", "\"bytes\":-5000");
         }},
        // The lengths come to the file's all the same.
        {"a negative length beside a longer one",
         [](const QByteArray& file) {
             QByteArray spoilt = file;
             return spoilt.replace(R"({"bytes":5000,"type":"image/png"})",
                                   R"({"bytes":-1,"type":"image/png"},{"bytes":5001,"type":"text/plain"})");
         }},
        {"a length past any integer",
         [](const QByteArray& file) {
             QByteArray spoilt = file;
             return spoilt.replace("\"bytes\":5000", "\"bytes\":1e30");
         }},
    };
    for (const bool afterTheStart : {false, true}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.name) + (afterTheStart ? ", after the start" : ""));
            m_setAside = 0;
            const QList<Item> kept = *start()->accept({offerOf({{QStringLiteral("image/png"), picture}})});
            const QString path = valueFile(kept[0].id);
            const QByteArray spoilt = row.spoil(TestSupport::readFile(m_folder.path(path)));
            std::unique_ptr<PendingPins> next = start();
            if (!afterTheStart) {
                ASSERT_TRUE(m_folder.write(path, spoilt));
                EXPECT_TRUE(next->load().isEmpty());
            } else {
                const QList<Item> read = next->load();
                ASSERT_EQ(read.size(), 1);
                const PendingPins::Batches again = next->resume({});
                ASSERT_EQ(again.size(), 1);
                ASSERT_EQ(again[0].size(), 1);
                ASSERT_TRUE(m_folder.write(path, spoilt));
                QString why;
                EXPECT_FALSE(PendingPins::readBack(again[0][0], &why).has_value());
                EXPECT_FALSE(why.isEmpty());
                next->nothingPinned({kept[0].id});
            }
            EXPECT_EQ(m_setAside, 1);
            EXPECT_TRUE(next->items().isEmpty());
            // Kept as it was, named by the set-aside list.
            EXPECT_EQ(TestSupport::readFile(m_folder.path(path)), spoilt);
            EXPECT_TRUE(TestSupport::readFile(m_folder.path(PendingPins::setAsideFileName))
                            .contains(kept[0].id.toString(QUuid::WithoutBraces).toUtf8()));
            start()->load();
            EXPECT_TRUE(QFile::exists(m_folder.path(path)));
            QFile::remove(m_folder.path(PendingPins::setAsideFileName));
            QFile::remove(m_folder.path(path));
        }
    }
}

// Pieces that cannot be written (a full disk, a sync that fails) refuse their
// pin, in place or on the worker, with the system's words: nothing of them is
// held, in the journal or the values folder, and the next start pins nothing.
TEST_F(PendingPinsBytesTest, PiecesThatCannotBeWrittenRefuseThePinAndLeaveNothing)
{
    using Step = Platform::FileFaults::Step;
    const QList<Piece> longPieces{{QStringLiteral("image/bmp"), everyByte(PendingPins::piecesWrittenAsideBytes + 1)}};
    const QList<Piece> shortPieces{{QStringLiteral("image/png"), everyByte(5000)}};
    const struct Row {
        const char* name;
        Step step;
        int error;
        // The journal fails, not the value.
        bool journal;
    } rows[] = {
        {"no room for the value", Step::write, ENOSPC, false},
        {"the value's sync fails", Step::sync, EIO, false},
        {"the value's rename fails", Step::rename, ENOSPC, false},
        {"no room for the journal", Step::write, ENOSPC, true},
    };
    for (const bool later : {false, true}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.name) + (later ? ", kept later" : ", kept at once"));
            std::unique_ptr<PendingPins> journal = start();
            journal->load();
            // What was kept before stays.
            ASSERT_TRUE(journal->accept({{{}, Item::Kind::text, QStringLiteral("before")}}));
            QString why;
            std::optional<QList<Item>> kept;
            {
                const QString failing = row.journal ? m_folder.path(PendingPins::fileName)
                                                    : m_folder.path(PendingPins::valuesFolderName) + u'/';
                BoardFolderFixture::FileFaults faults([&](Step step, const QString& path) {
                    return step == row.step && path.startsWith(failing) ? row.error : 0;
                });
                const QList<Item> items{offerOf(later ? longPieces : shortPieces)};
                kept = later ? acceptLater(*journal, items, &why) : journal->accept(items, &why);
            }
            EXPECT_FALSE(kept.has_value());
            EXPECT_TRUE(why.contains(QString::fromLocal8Bit(std::strerror(row.error)))) << why.toStdString();
            EXPECT_EQ(journal->items().size(), 1);
            EXPECT_TRUE(valueFiles().isEmpty()) << valueFiles().join(u',').toStdString();
            const QList<Item> next = start()->load();
            ASSERT_EQ(next.size(), 1);
            EXPECT_EQ(next[0].value, QStringLiteral("before"));
            // Room again: kept.
            ASSERT_TRUE(later ? acceptLater(*journal, {offerOf(longPieces)}) : journal->accept({offerOf(shortPieces)}));
            EXPECT_EQ(start()->load().size(), 2);
            QList<QUuid> ids;
            for (const Item& item : journal->items())
                ids.append(item.id);
            journal->nothingPinned(ids);
            EXPECT_TRUE(start()->load().isEmpty());
        }
    }
}

// A long value of bytes is written on the worker: the call returns before it
// is on disk, and nothing names it until it is; what is accepted meanwhile
// is kept at once.
TEST_F(PendingPinsBytesTest, ALongValueIsWrittenOnTheWorkerAndNamedOnlyOnceItIsOnDisk)
{
    std::unique_ptr<PendingPins> journal = start();
    journal->load();
    // The worker's write waits until the test lets it go (a write in place
    // waits 10 s, and the test fails).
    auto go = std::make_shared<std::atomic<bool>>(false);
    BoardFolderFixture::FileFaults held([go](Platform::FileFaults::Step step, const QString& path) {
        if (step == Platform::FileFaults::Step::write && path.contains(PendingPins::valuesFolderName + u'/'))
            for (int waited = 0; !go->load() && waited < 5000; ++waited)
                QThread::msleep(2);
        return 0;
    });
    auto told = std::make_shared<std::optional<std::optional<QList<Item>>>>();
    journal->acceptLater({offerOf(
                             {{QStringLiteral("image/bmp"), everyByte(PendingPins::piecesWrittenAsideBytes + 1)}})},
                         [told](const std::optional<QList<Item>>& kept, const QString&) { *told = kept; });
    EXPECT_FALSE(told->has_value());
    ASSERT_TRUE(journal->accept({{{}, Item::Kind::text, QStringLiteral("meanwhile")}}));
    EXPECT_EQ(start()->load().size(), 1) << "named before its value is on disk";
    go->store(true);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return told->has_value(); }, 30000));
    ASSERT_TRUE(told->value().has_value());
    const QList<Item> next = start()->load();
    ASSERT_EQ(next.size(), 2);
    EXPECT_EQ(next[0].value, QStringLiteral("meanwhile"));
    EXPECT_EQ(next[1].id, told->value()->at(0).id);
}

}  // namespace
}  // namespace StiktoApp
