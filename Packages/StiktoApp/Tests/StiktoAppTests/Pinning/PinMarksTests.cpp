// The begun/done/waits marks of the journal's items: each row starts from an
// item's marks as a journal entry holds them, takes steps as a start does
// (begins it, is done with it, finds its file away, cannot write a mark,
// writes what changed), then reads the marks three ways, which must agree:
// as held in memory, as the entry and records written replay them, and as a
// whole list written anew gives them.
#include "StiktoApp/Pinning/Journal/PinJournalFile.h"
#include "StiktoApp/Pinning/Journal/PinMarks.h"

#include <QJsonObject>
#include <QUuid>
#include <gtest/gtest.h>
#include <ostream>

namespace StiktoApp {
namespace {

using Mark = PinMarks::Mark;

struct Step {
    enum Kind { run, begin, done, waits, putBack, write };
    Kind kind;
    // The run's id for `run`.
    const char* id = "";
};

struct Row {
    const char* name;
    Mark loaded;
    QList<Step> steps;
    Mark expected;
};

void PrintTo(const Row& row, std::ostream* os)
{
    *os << row.name;
}

class PinMarksTest : public ::testing::TestWithParam<Row> {};

QByteArray entryWith(const QUuid& id, const PinMarks& marks)
{
    QByteArray entry = "{\"id\":\"" + id.toByteArray(QUuid::WithoutBraces) + "\",\"kind\":\"text\",\"value\":\"x\"";
    marks.appendEntry(entry, id);
    return entry + '}';
}

Mark readBack(const QUuid& id, const QJsonObject& entry)
{
    PinMarks marks;
    marks.read(id, entry);
    return marks.of(id);
}

TEST_P(PinMarksTest, MemoryRecordsAndWholeListAgree)
{
    const Row& row = GetParam();
    const QUuid id = QUuid::createUuid();
    PinMarks marks;
    {
        QJsonObject loaded;
        if (row.loaded.begun > 0)
            loaded = {{"begun", row.loaded.begun}, {"begunIn", row.loaded.begunIn}};
        marks.read(id, loaded);
    }
    QByteArray journal = "{\"version\":1,\"pins\":[" + entryWith(id, marks) + "]}\n";
    QList<QUuid> begun;
    PinMarks::Before before;
    for (const Step& step : row.steps) {
        switch (step.kind) {
        case Step::run: marks.setRun(QString::fromUtf8(step.id)); break;
        case Step::begin:
            before = marks.begin({id});
            begun = {id};
            break;
        case Step::done: marks.clear({id}); break;
        case Step::waits: marks.takeBack(id); break;
        case Step::putBack:
            marks.putBack(before);
            begun.clear();
            break;
        case Step::write:
            if (!marks.anyUnwritten() && begun.isEmpty())
                break;
            QByteArray record = "{";
            marks.appendRecord(record, begun);
            journal += record + "}\n";
            marks.written();
            begun.clear();
            break;
        }
    }
    EXPECT_FALSE(marks.anyUnwritten());
    EXPECT_EQ(marks.of(id), row.expected) << "in memory";

    const auto replayed = PinJournalFile::entriesOf(journal);
    ASSERT_TRUE(replayed && replayed->size() == 1) << journal.toStdString();
    EXPECT_EQ(replayed->first().value("begun").toInt(), row.expected.begun) << journal.toStdString();
    EXPECT_EQ(readBack(id, replayed->first()), row.expected) << "replayed: " << journal.toStdString();

    const auto whole = PinJournalFile::entriesOf("{\"version\":1,\"pins\":[" + entryWith(id, marks) + "]}\n");
    ASSERT_TRUE(whole && whole->size() == 1);
    EXPECT_EQ(readBack(id, whole->first()), row.expected) << "written whole";
}

using S = Step;
INSTANTIATE_TEST_SUITE_P(
    Marks, PinMarksTest,
    ::testing::Values(
        Row{"AFirstStartBeginsIt", {}, {{S::run, "r1"}, {S::begin}, {S::write}}, {1, "r1"}},
        Row{"EachStartInARowCountsAndTheLastIsNamed", {2, "r0"}, {{S::run, "r3"}, {S::begin}, {S::write}}, {3, "r3"}},
        Row{"DoneClearsTheCountAndTheRun",
            {2, "r0"},
            {{S::run, "r1"}, {S::begin}, {S::write}, {S::done}, {S::write}},
            {}},
        Row{"DoneThenBegunInOneRecordIsBegunOnce",
            {1, "r0"},
            {{S::run, "r2"}, {S::done}, {S::begin}, {S::write}},
            {1, "r2"}},
        Row{"AFileAwayTakesItsStartsBegunBack",
            {1, "r0"},
            {{S::run, "r1"}, {S::begin}, {S::write}, {S::waits}, {S::write}},
            {1, "r1"}},
        Row{"AFileAwayAtItsFirstBeginLeavesNoMark",
            {},
            {{S::run, "r1"}, {S::begin}, {S::write}, {S::waits}, {S::write}},
            {}},
        Row{"TakingBackNeverGoesBelowNone", {}, {{S::waits}, {S::waits}, {S::write}}, {}},
        Row{"AMarkThatCannotBeWrittenIsAsItWas", {2, "r0"}, {{S::run, "r1"}, {S::begin}, {S::putBack}}, {2, "r0"}},
        Row{"ABeginWithoutARunNamesNone", {1, "r0"}, {{S::begin}, {S::write}}, {2, ""}}),
    [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace StiktoApp
