// Reading board.json within its bounds: files made to swell in memory, and
// the largest board the program writes, each read or set aside with the
// memory the read took measured; and a failure while restoring that ends no
// more than the restore.
#include "Board/BoardFolderFixture.h"
#include "Board/LargestBoard.h"
#include "Platform/Files/AtomicFile.h"
#include "Scenarios/Responsiveness.h"
#include "StiktoApp/Board/StickerBoardRestore.h"
#include "StiktoApp/Board/StickerBoardStore.h"
#include "StiktoApp/Board/StiktoBookmarkStore.h"
#include "StiktoApp/History/PinHistoryStore.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <malloc.h>
#include <new>
#include <string>
#include <unistd.h>

using namespace StiktoApp;

namespace {

constexpr qint64 MiB = 1024 * 1024;

// How far the process's resident memory rose above where it stood before
// `work`, at its peak, in bytes.
qint64 peakRise(const std::function<void()>& work)
{
    malloc_trim(0);
    {
        // Resets the peak (VmHWM) to what is resident now.
        std::ofstream clear("/proc/self/clear_refs");
        clear << "5";
    }
    const long before = StiktoScenarios::statusKiB(::getpid(), "VmRSS");
    work();
    return qint64(StiktoScenarios::statusKiB(::getpid(), "VmHWM") - before) * 1024;
}

// Writes the text given by `chunk` until the file holds at least `bytes`,
// between a head and a tail, without holding it in memory.
void writeSwollen(const QString& path, const QByteArray& head, const QByteArray& chunk, qint64 bytes,
                  const QByteArray& tail)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(head);
    const QByteArray block = chunk.repeated(std::max<qsizetype>(1, std::min(4 * MiB, bytes) / chunk.size()));
    while (file.size() < bytes)
        ASSERT_EQ(file.write(block), block.size());
    file.write(tail);
}

QByteArray smallArrays(int count)
{
    return QByteArray("[0,0],").repeated(count);
}

TEST(BoardReadBounds, SwollenFilesAreSetAsideWithinTheBudgetAndTheLargestBoardIsRead)
{
    const QByteArray sticker = R"({"kind": "text", "text": "kept", "frame": {"x": 1, "y": 2, "width": 3, "height": 4},)"
                               R"( "opacity": 1})";
    struct Case {
        const char* name;
        std::function<void(const QString& path)> write;
        // The label of the copy kept aside; empty when the board is read.
        QString keptAs;
        int stickers;
    } cases[] = {
        {"200 MB of small arrays under an unknown key",
         [](const QString& path) {
             writeSwollen(path, R"({"version": 1, "stickers": [], "pad": [)", smallArrays(1000), 200 * MiB, "[0,0]]}");
         },
         QStringLiteral("too-large"), 0},
        {"one unknown key holding a 100 MB string",
         [&](const QString& path) {
             writeSwollen(path, R"({"version": 1, "pad": ")", QByteArray(4096, 'x'), 100 * MiB,
                          "\", \"stickers\": [" + sticker + "]}");
         },
         QStringLiteral("too-large"), 0},
        {"arrays nested 250,000 deep under an unknown key",
         [&](const QString& path) {
             writeSwollen(path, R"({"version": 1, "stickers": [)" + sticker + R"(], "pad": )", "[[[[", 1 * MiB,
                          QByteArray(1 * MiB, ']') + "}");
         },
         QStringLiteral("too-large"), 0},
        {"50 MB of small arrays under an unknown key, within the size limit",
         [&](const QString& path) {
             writeSwollen(path, R"({"version": 1, "stickers": [)" + sticker + R"(], "pad": [)", smallArrays(1000),
                          50 * MiB, "[0,0]]}");
         },
         QString(), 1},
        {"50 MB of small arrays where the stickers go",
         [](const QString& path) {
             writeSwollen(path, R"({"version": 1, "stickers": [)", smallArrays(1000), 50 * MiB, "[0,0]]}");
         },
         QStringLiteral("corrupt"), 0},
        {"50 MB of small stickers",
         [&](const QString& path) {
             writeSwollen(path, R"({"version": 1, "stickers": [)", QByteArray(sticker + ',').repeated(1000), 50 * MiB,
                          sticker + "]}");
         },
         QStringLiteral("too-large"), 0},
        {"the largest board the program writes",
         [](const QString& path) { ASSERT_TRUE(TestSupport::writeFile(path, LargestBoard::document().encode())); },
         QString(), LargestBoard::stickers},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoardFolderFixture::Folder folder;
        ASSERT_TRUE(folder.write(QStringLiteral("board.json"), {}));
        c.write(folder.path(QStringLiteral("board.json")));
        ASSERT_FALSE(testing::Test::HasFatalFailure());
        const qint64 size = QFileInfo(folder.path(QStringLiteral("board.json"))).size();
        StickerBoardStore store(folder.board, folder.guard);

        qsizetype read = -1;
        // Its files are nowhere here: those entries wait, read all the same.
        const qint64 peak = peakRise([&] {
            const StickerBoardDocument document = store.load();
            read = document.stickers.size() + document.waiting.size();
        });
        std::printf("%s: %.1f MiB of text, %s, peak %.1f MiB\n", c.name, double(size) / MiB,
                    c.keptAs.isEmpty() ? "read" : "kept aside", double(peak) / MiB);

        EXPECT_EQ(read, c.stickers);
        const QStringList kept = folder.entries().filter(QStringLiteral("board.json."));
        if (c.keptAs.isEmpty()) {
            EXPECT_TRUE(kept.isEmpty()) << kept.join(u' ').toStdString();
        } else {
            ASSERT_EQ(kept.size(), 1) << folder.entries().join(u' ').toStdString();
            EXPECT_TRUE(kept[0].startsWith(QStringLiteral("board.json.") + c.keptAs)) << kept[0].toStdString();
            EXPECT_EQ(QFileInfo(folder.path(kept[0])).size(), size) << "kept as it was";
        }
        // What the read may take: the text when it is read at all, and the budget.
        const qint64 bound =
            (size <= StickerBoardDocument::maximumFileBytes ? size + StickerBoardDocument::readBudget : 0) + 32 * MiB;
#ifdef STIKTO_SANITIZED
        // A sanitized process's peak also holds the red zones round every
        // block and the freed blocks AddressSanitizer keeps back to catch late
        // uses (256 MiB by default): 50 MB of small stickers peaked at 497 MiB
        // with them and at 141 MiB without them.
        EXPECT_LT(peak, 2 * bound + 256 * MiB);
#else
        EXPECT_LT(peak, bound);
#endif
    }
}

TEST(BoardReadBounds, HistoryAndBookmarksSkipWhatTheyDoNotKnowAndAreSetAsidePastTheirBounds)
{
    const QByteArray entry =
        R"({"id": "5B8E7C0A-1D2E-4F60-8A9B-0C1D2E3F4A5B", "key": "text:k", "favorite": false,)"
        R"( "firstPinnedAt": "2026-01-02T03:04:05Z", "lastPinnedAt": "2026-01-02T03:04:05Z", "pad": [[0]],)"
        R"( "record": {"kind": "text", "text": "k", "frame": {"x": 0, "y": 0, "width": 1, "height": 1}, "opacity": 1}})";
    struct Case {
        const char* name;
        QString file;
        std::function<void(const QString& path)> write;
        QString keptAs;
        int entries;
    } cases[] = {
        {"history with 20 MB of small arrays under an unknown key", QStringLiteral("history.json"),
         [&](const QString& path) {
             writeSwollen(path, R"({"version": 1, "entries": [)" + entry + R"(], "pad": [)", smallArrays(1000),
                          20 * MiB, "[0,0]]}");
         },
         QString(), 1},
        {"history with 20 MB of small arrays where the entries go", QStringLiteral("history.json"),
         [](const QString& path) {
             writeSwollen(path, R"({"version": 1, "entries": [)", smallArrays(1000), 20 * MiB, "[0,0]]}");
         },
         QStringLiteral("corrupt"), 0},
        {"bookmarks of 20 MB", QStringLiteral("bookmarks.json"),
         [](const QString& path) {
             writeSwollen(path, "{", QByteArray(R"("/a/file": "AAAA",)").repeated(1000), 20 * MiB,
                          R"("/last": "AAAA"})");
         },
         QStringLiteral("too-large"), 0},
        {"bookmarks with a nested value", QStringLiteral("bookmarks.json"),
         [](const QString& path) { ASSERT_TRUE(TestSupport::writeFile(path, R"({"/a": [[[[0]]]]})")); },
         QStringLiteral("too-large"), 0},
        {"bookmarks as written", QStringLiteral("bookmarks.json"),
         [](const QString& path) { ASSERT_TRUE(TestSupport::writeFile(path, R"({"\/a": "AAAA", "\/b": "AQID"})")); },
         QString(), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoardFolderFixture::Folder folder;
        ASSERT_TRUE(folder.write(c.file, {}));
        c.write(folder.path(c.file));
        ASSERT_FALSE(testing::Test::HasFatalFailure());
        qsizetype read = -1;
        const qint64 peak = peakRise([&] {
            if (c.file == QStringLiteral("history.json"))
                read = PinHistoryStore(folder.path(c.file), folder.guard).load().entries.size();
            else
                read = StiktoBookmarkStore(
                           folder.path(c.file), [] { return QSet<QString>(); }, folder.guard)
                           .count();
        });
        std::printf("%s: peak %.1f MiB\n", c.name, double(peak) / MiB);
        EXPECT_EQ(read, c.entries);
        const QStringList kept = folder.entries().filter(c.file + u'.');
        if (c.keptAs.isEmpty()) {
            EXPECT_TRUE(kept.isEmpty()) << kept.join(u' ').toStdString();
        } else {
            EXPECT_EQ(kept.filter(c.file + u'.' + c.keptAs).size(), 1) << folder.entries().join(u' ').toStdString();
        }
        const qint64 bound = 20 * MiB + PinHistory::readBudget + 32 * MiB;
#ifdef STIKTO_SANITIZED
        // Red zones and the freed blocks AddressSanitizer keeps back, as above:
        // 20 MB of small arrays skipped peaked at 522 MiB with them, 25 without.
        EXPECT_LT(peak, 2 * bound + 256 * MiB);
#else
        EXPECT_LT(peak, bound);
#endif
    }
}

TEST(BoardReadBounds, AFailedAllocationWhileReadingTheBoardEndsOnlyTheRestoreAndTheFileIsKeptAside)
{
    // The worker's read fails with an allocation failure (here: where it sets
    // a file aside, the first time), as a board that swells past the memory
    // there is would make it.
    BoardFolderFixture::Folder folder;
    int moves = 0;
    folder.guard = folder.makeGuard([&moves](const QString& path, const QString& label) {
        if (moves++ == 0)
            throw std::bad_alloc();
        return Platform::AtomicFile::moveAside(path, label);
    });
    const QByteArray damaged = R"({"version": 1, "stickers": {"kind": "no such kind"}})";
    ASSERT_TRUE(folder.write(QStringLiteral("board.json"), damaged));
    StickerBoardStore store(folder.board, folder.guard);

    int pinned = 0;
    {
        StickerBoardRestore run(store, {}, {});
        while (!run.runSlice([&](const StickerBoardRecord&, const NebrikShared::PinnedContentPayload&) { ++pinned; })) {
        }
        ASSERT_TRUE(run.document());
        EXPECT_EQ(*run.document(), StickerBoardDocument()) << "an empty board instead";
    }
    EXPECT_EQ(pinned, 0);
    EXPECT_TRUE(folder.lines->join(u'\n').contains(QStringLiteral("reading board.json failed: std::bad_alloc")))
        << folder.lines->join(u'\n').toStdString();
    const QStringList kept = folder.entries().filter(QStringLiteral("board.json.corrupt-"));
    ASSERT_EQ(kept.size(), 1) << folder.entries().join(u' ').toStdString();
    EXPECT_EQ(TestSupport::readFile(folder.path(kept[0])), damaged);
    EXPECT_FALSE(QFileInfo::exists(folder.path(QStringLiteral("board.json"))));
}

}  // namespace
