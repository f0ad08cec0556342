// The pin history's index answers what a look at every entry answers: the
// first entry whose key is canonically equal, the entry with an id, whatever
// was done to the history's list since it last looked.
#include "StiktoApp/History/PinHistoryIndex.h"
#include "StiktoApp/History/PinHistoryKey.h"

#include <QRandomGenerator>
#include <functional>
#include <gtest/gtest.h>

using namespace StiktoApp;
using Kind = StickerBoardRecord::Kind;

namespace {

const QDateTime t0(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);
const QString composed = QString::fromUtf8("/Caf\u00e9");
const QString decomposed = QString::fromUtf8("/Cafe\u0301");

StickerBoardRecord file(const QString& path)
{
    StickerBoardRecord r;
    r.kind = Kind::file;
    r.path = path;
    r.frame = {0, 0, 100, 50};
    return r;
}

PinHistoryEntry entry(const QString& path, qint64 lastPinned = 0)
{
    const QDateTime last = t0.addSecs(lastPinned);
    return {QUuid::createUuid(), *PinHistoryKey::key(file(path)), file(path), last, last, std::nullopt, false};
}

PinHistory historyOf(const QStringList& paths)
{
    PinHistory history;
    for (const QString& path : paths)
        history.entries.append(entry(path));
    return history;
}

QString keyOf(const QString& path)
{
    return *PinHistoryKey::key(file(path));
}

// Every key and id asked of both ways, kept before and after the change.
void expectSameAnswers(PinHistoryIndex& index, const PinHistory& history, const QList<QUuid>& ids)
{
    // Keys the index may not hold come first: a stale position found later
    // would have the index built again before them.
    for (const QString& path : {QStringLiteral("/new"), decomposed, composed, QStringLiteral("/a"),
                                QStringLiteral("/b"), QStringLiteral("/c"), QStringLiteral("/d")})
        EXPECT_EQ(index.find(history, keyOf(path)), history.indexOf(keyOf(path))) << path.toStdString();
    for (const QUuid& id : ids)
        EXPECT_EQ(index.find(history, id), history.indexOf(id));
}

}  // namespace

TEST(PinHistoryIndex, AnswersWhatEveryEntryAnswersAfterAnyChangeToTheList)
{
    struct Case {
        const char* name;
        QStringList paths;
        std::function<void(PinHistory&)> change;
    };
    const Case cases[] = {
        {"nothing changed, canonically equal keys", {"/a", composed, "/b"}, [](PinHistory&) {}},
        {"two alike keys: the first", {"/a", decomposed, composed, "/b"}, [](PinHistory&) {}},
        {"an entry removed",
         {"/a", "/b", "/c"},
         [](PinHistory& h) { h.entries.removeIf([](const auto& e) { return e.key == keyOf("/b"); }); }},
        {"entries pruned",
         {"/a", "/b", "/c", "/d"},
         [](PinHistory& h) {
             h.entries[0].lastPinnedAt = t0.addDays(-30);
             h.entries[2].lastPinnedAt = t0.addDays(-30);
             h.prune(PinHistoryRetention::week, t0, {});
         }},
        {"read back in another order, its ends and size kept",
         {"/a", "/b", "/c", "/d"},
         [](PinHistory& h) {
             PinHistory reordered = h;
             std::swap(reordered.entries[1], reordered.entries[2]);
             h = PinHistory::decode(reordered.encode());
         }},
        {"replaced by another of the same size and ends",
         {"/a", "/b", "/c"},
         [](PinHistory& h) {
             PinHistory other = h;
             other.entries[1] = entry("/new");
             h = other;
         }},
        {"an entry replaced in place through entries",
         {"/a", "/b", "/c"},
         [](PinHistory& h) { h.entries[1] = entry("/new"); }},
        {"a key rewritten in place to one alike a later entry's",
         {"/a", "/b", composed},
         [](PinHistory& h) { h.entries[1].key = keyOf(decomposed); }},
        {"an id rewritten in place", {"/a", "/b", "/c"}, [](PinHistory& h) { h.entries[1].id = QUuid::createUuid(); }},
        {"entries exchanged in place",
         {"/a", decomposed, "/c", composed},
         [](PinHistory& h) { std::swap(h.entries[1], h.entries[3]); }},
        {"an alike entry put first", {"/a", composed}, [](PinHistory& h) { h.entries.prepend(entry(decomposed)); }},
        {"an entry removed and another appended",
         {"/a", "/b", "/c"},
         [](PinHistory& h) {
             h.entries.removeAt(1);
             h.entries.append(entry("/new"));
         }},
        {"cleared", {"/a", "/b"}, [](PinHistory& h) { h.entries.clear(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PinHistory history = historyOf(c.paths);
        QList<QUuid> ids;
        for (const PinHistoryEntry& e : std::as_const(history.entries))
            ids.append(e.id);
        PinHistoryIndex index;
        expectSameAnswers(index, history, ids);
        c.change(history);
        for (const PinHistoryEntry& e : std::as_const(history.entries))
            ids.append(e.id);
        expectSameAnswers(index, history, ids);

        // A pin of each finds the same entry or appends as the history's own does.
        for (const QString& path : {composed, QStringLiteral("/b"), QStringLiteral("/new"), QStringLiteral("/d")}) {
            PinHistory plain = history;
            const std::optional<QUuid> expected = plain.recordPin(file(path), t0);
            const std::optional<QUuid> pinned = index.recordPin(history, file(path), t0);
            ASSERT_TRUE(pinned && expected);
            EXPECT_EQ(history.indexOf(*pinned), plain.indexOf(*expected)) << path.toStdString();
            EXPECT_EQ(history.entries.size(), plain.entries.size());
            if (*expected != *pinned)
                plain.entries.last().id = *pinned;
            EXPECT_EQ(history, plain);
        }
    }
}

TEST(PinHistoryIndex, PinsClosesFavouritesAndEditsInAnyOrderLeaveWhatTheHistorysOwnFunctionsLeave)
{
    // The same seeded run on two histories: one through the index, one through
    // the history alone; a new entry takes the other's id so that both compare.
    QRandomGenerator random(7);
    PinHistory indexed;
    PinHistory plain;
    PinHistoryIndex index;
    const auto path = [&] {
        const int n = int(random.bounded(40));
        return n == 0 ? composed : n == 1 ? decomposed : QStringLiteral("/p%1").arg(n);
    };
    for (int step = 0; step < 2000; ++step) {
        SCOPED_TRACE(step);
        const QDateTime when = t0.addSecs(step);
        const qsizetype size = plain.entries.size();
        const qsizetype some = size == 0 ? -1 : qsizetype(random.bounded(int(size)));
        switch (random.bounded(8)) {
        case 0:
        case 1:
        case 2: {
            const StickerBoardRecord record = file(path());
            const std::optional<QUuid> expected = plain.recordPin(record, when);
            const std::optional<QUuid> pinned = index.recordPin(indexed, record, when);
            ASSERT_TRUE(expected && pinned);
            if (plain.entries.size() > size)
                plain.entries.last().id = *pinned;
            break;
        }
        case 3:
            if (some >= 0) {
                const QUuid id = plain.entries[some].id;
                plain.recordClose(id, file(QStringLiteral("/closed")), when);
                index.recordClose(indexed, id, file(QStringLiteral("/closed")), when);
            }
            break;
        case 4:
            if (some >= 0) {
                const QUuid id = plain.entries[some].id;
                plain.setFavorite(id, step % 2 == 0);
                index.setFavorite(indexed, id, step % 2 == 0);
            }
            break;
        case 5:
            if (some >= 0) {
                plain.entries.removeAt(some);
                indexed.entries.removeAt(some);
            }
            break;
        case 6:
            if (some >= 0) {
                plain.entries.move(some, 0);
                indexed.entries.move(some, 0);
            }
            break;
        case 7:
            plain.prune(PinHistoryRetention::week, t0.addSecs(step * 400), {});
            indexed.prune(PinHistoryRetention::week, t0.addSecs(step * 400), {});
            break;
        }
        ASSERT_EQ(indexed, plain);
    }
}
