// The start's sweep of value files against lists it cannot read whole: the
// journal or the set-aside list a symbolic link (as a sync or dotfile tool
// makes), a FIFO, or cut short inside a long pin's id. Whatever the lists
// named keeps its value file over two starts, while the list is moved aside
// and after; so does every other value file, as what a damaged list named
// is not known; and the log says why. A whole list lets the sweep go on.
#include "Board/BoardFolderFixture.h"
#include "StiktoApp/Pinning/Journal/PendingPins.h"

#include <QFile>
#include <QUuid>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace StiktoApp {
namespace {

using Item = PendingPins::Item;

QString valueFile(const QUuid& id)
{
    return PendingPins::valuesFolderName + u'/' + id.toString(QUuid::WithoutBraces) + QStringLiteral(".txt");
}

QByteArray setAsideList(const QList<QUuid>& ids)
{
    QByteArray list = R"({"version": 1, "pins": [)";
    for (const QUuid& id : ids) {
        const QByteArray text = id.toByteArray(QUuid::WithoutBraces);
        list += (id == ids.first() ? "\n" : ",\n");
        list += R"(  {"id": ")" + text + R"(", "kind": "text", "valueFile": ")" + text +
                R"(.txt", "setAside": "pinning it ended the program"})";
    }
    return list + "\n]}\n";
}

enum class Spoil { none, link, fifo, cutShort };
enum class Which { journal, setAsideList };

struct Row {
    const char* name;
    Which which;
    Spoil spoil;
};

void PrintTo(const Row& row, std::ostream* os)
{
    *os << row.name;
}

class PendingPinsSweepTest : public ::testing::TestWithParam<Row> {
protected:
    BoardFolderFixture::Folder m_folder;
};

TEST_P(PendingPinsSweepTest, NoValueFileGoesWhileAListThatMayNameItIsNotReadWhole)
{
    const Row& row = GetParam();
    const QString listName = row.which == Which::journal ? PendingPins::fileName : PendingPins::setAsideFileName;
    QList<QUuid> named;
    if (row.which == Which::journal) {
        const auto accepted = PendingPins(m_folder.board, m_folder.makeGuard())
                                  .accept({{{}, Item::Kind::text, QString(PendingPins::inlineValueChars + 1, u'a')},
                                           {{}, Item::Kind::text, QString(9600, u'b')}});
        ASSERT_TRUE(accepted);
        named = {accepted->at(0).id, accepted->at(1).id};
    } else {
        named = {QUuid::createUuid(), QUuid::createUuid()};
        ASSERT_TRUE(m_folder.write(PendingPins::setAsideFileName, setAsideList(named)));
        for (const QUuid& id : named)
            ASSERT_TRUE(m_folder.write(valueFile(id), QByteArray(9600, 'n')));
    }
    const QUuid stray = QUuid::createUuid();
    ASSERT_TRUE(m_folder.write(valueFile(stray), "named by no list"));

    const QString path = m_folder.path(listName);
    const QByteArray bytes = TestSupport::readFile(path);
    ASSERT_FALSE(bytes.isEmpty());
    switch (row.spoil) {
    case Spoil::none: break;
    case Spoil::link:
        // A good list, elsewhere.
        ASSERT_TRUE(TestSupport::writeFile(m_folder.root.path() + QStringLiteral("/dotfiles/list.json"), bytes));
        ASSERT_TRUE(QFile::remove(path));
        ASSERT_EQ(::symlink(QFile::encodeName(m_folder.root.path() + QStringLiteral("/dotfiles/list.json")).constData(),
                            QFile::encodeName(path).constData()),
                  0);
        break;
    case Spoil::fifo:
        ASSERT_TRUE(QFile::remove(path));
        ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        break;
    case Spoil::cutShort: {
        const qsizetype at = bytes.indexOf(named[1].toByteArray(QUuid::WithoutBraces));
        ASSERT_GT(at, 0);
        ASSERT_TRUE(TestSupport::writeFile(path, bytes.left(at + 10)));
        break;
    }
    }
    const QStringList before = m_folder.entries(PendingPins::valuesFolderName);
    ASSERT_EQ(before.size(), 3);

    for (int start = 1; start <= 2; ++start) {
        // As a start does: the journal, then the set-aside list offered.
        PendingPins pins(m_folder.board, m_folder.makeGuard());
        pins.load();
        pins.asideItems();
    }
    for (const QUuid& id : named)
        EXPECT_TRUE(QFile::exists(m_folder.path(valueFile(id)))) << "named: " << id.toString().toStdString();
    if (row.spoil == Spoil::none) {
        EXPECT_FALSE(QFile::exists(m_folder.path(valueFile(stray))));
        return;
    }
    EXPECT_EQ(m_folder.entries(PendingPins::valuesFolderName), before);
    EXPECT_TRUE(m_folder.lines->filter(QStringLiteral("no value file of pending pins is removed")).size() > 0)
        << m_folder.lines->join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Lists, PendingPinsSweepTest,
                         ::testing::Values(Row{"AWholeJournal", Which::journal, Spoil::none},
                                           Row{"ALinkedJournal", Which::journal, Spoil::link},
                                           Row{"AFIFOJournal", Which::journal, Spoil::fifo},
                                           Row{"AJournalCutShort", Which::journal, Spoil::cutShort},
                                           Row{"AWholeSetAsideList", Which::setAsideList, Spoil::none},
                                           Row{"ALinkedSetAsideList", Which::setAsideList, Spoil::link},
                                           Row{"AFIFOSetAsideList", Which::setAsideList, Spoil::fifo},
                                           Row{"ASetAsideListCutShort", Which::setAsideList, Spoil::cutShort}),
                         [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace StiktoApp
