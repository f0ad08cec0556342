// A drop is the drag source's to give: it is told the drop was taken only once
// what it held is kept. On a full disk the drop is refused (the source keeps
// its copy, a move included), the person is told why, and nothing of it is
// pinned or kept.
#include "AppLifecycle/AcceptedPinsFixture.h"
#include "TestSupport/PngBytes.h"

#include <QBuffer>
#include <QImage>
#include <gtest/gtest.h>

namespace StiktoApp {
namespace {

TEST_F(AcceptedPinsTest, ADropThatCannotBeKeptIsRefusedSoThatItsSourceKeepsIt)
{
    launch();
    const QString file = home.path() + QStringLiteral("/dropped note.txt");
    ASSERT_TRUE(TestSupport::writeFile(file, "from a dropped file"));
    const QByteArray picture = TestSupport::noisyPng({60, 50});
    ASSERT_GT(picture.size(), PendingPins::inlineValueChars);
    const QString journalFile = boardFolder() + u'/' + PendingPins::fileName;
    const QString valuesFolder = boardFolder() + u'/' + PendingPins::valuesFolderName;
    const struct Row {
        const char* name;
        std::function<void(QMimeData&)> fill;
        // The file that cannot be written: the journal, or the picture's value file.
        QString failing;
        QString pinned;
    } rows[] = {
        {"text", [](QMimeData& data) { data.setText(QStringLiteral("dropped text")); }, journalFile, "dropped text"},
        {"a small picture",
         [](QMimeData& data) {
             data.setData(QStringLiteral("image/png"), TestSupport::filledPng({9, 4}, Qt::red));
         },
         journalFile, "picture 9x4"},
        {"a picture kept in a file of its own, no room for its bytes",
         [&](QMimeData& data) { data.setData(QStringLiteral("image/png"), picture); }, valuesFolder + u'/',
         "picture 60x50"},
        {"a picture kept in a file of its own, no room for the journal",
         [&](QMimeData& data) { data.setData(QStringLiteral("image/png"), picture); }, journalFile, "picture 60x50"},
        {"files", [&](QMimeData& data) { data.setUrls({QUrl::fromLocalFile(file)}); }, journalFile,
         "from a dropped file"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const qsizetype before = snapshots().size();
        told.clear();
        {
            BoardFolderFixture::FileFaults full([&](Platform::FileFaults::Step step, const QString& path) {
                return step == Platform::FileFaults::Step::write && path.startsWith(row.failing) ? ENOSPC : 0;
            });
            QMimeData data;
            row.fill(data);
            EXPECT_FALSE(delegate().drop(data)) << "the source was told the drop was taken";
            for (int i = 0; i < 4; ++i)
                scheduler.advance(0);
        }
        ASSERT_EQ(told.size(), 1);
        EXPECT_TRUE(told[0].contains(QStringLiteral("the disk that holds its data folder is full")))
            << told[0].toStdString();
        EXPECT_EQ(snapshots().size(), before) << "pinned what was not kept";
        EXPECT_TRUE(QDir(valuesFolder).entryList(QDir::Files | QDir::Hidden).isEmpty());
        EXPECT_TRUE(journal().isEmpty());

        // Room again: taken, kept, and pinned.
        QMimeData data;
        row.fill(data);
        EXPECT_TRUE(delegate().drop(data));
        EXPECT_EQ(journal().size(), 1);
        EXPECT_TRUE(TestSupport::waitUntil([&] {
            scheduler.advance(0);
            return signs().size() == before + 1;
        }));
        EXPECT_EQ(signs().mid(before), QStringList{row.pinned});
        letSavesRun();
        EXPECT_TRUE(journal().isEmpty());
    }
}

// A dropped picture is taken as the clipboard's is: one under a MIME type of
// its own that a decoder reads is pinned, one no decoder reads stays with its
// source, nothing of it kept.
TEST_F(AcceptedPinsTest, ADroppedPictureIsTakenOnlyWhenADecoderReadsIt)
{
    launch();
    QImage bitmap(23, 5, QImage::Format_RGB32);
    bitmap.fill(QColor(30, 160, 90));
    QByteArray bmp;
    QBuffer out(&bmp);
    out.open(QIODevice::WriteOnly);
    ASSERT_TRUE(bitmap.save(&out, "BMP"));
    const struct Row {
        const char* type;
        QByteArray bytes;
        bool taken;
    } rows[] = {
        {"image/bmp", bmp, true},
        {"image/x-unknown-picture", QByteArray(3000, '\x5a'), false},
        {"image/png", QByteArray(3000, '\x5a'), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.type);
        const qsizetype before = snapshots().size();
        QMimeData data;
        data.setData(QString::fromLatin1(row.type), row.bytes);
        EXPECT_EQ(delegate().drop(data), row.taken);
        EXPECT_EQ(journal().size(), row.taken ? 1 : 0);
        EXPECT_TRUE(TestSupport::waitUntil([&] {
            scheduler.advance(0);
            return signs().size() == before + (row.taken ? 1 : 0);
        }));
        if (row.taken) {
            EXPECT_EQ(signs().last(), QStringLiteral("picture 23x5"));
        }
        letSavesRun();
        EXPECT_TRUE(journal().isEmpty());
    }
}

}  // namespace
}  // namespace StiktoApp
