// First-page pictures of PDFs: drawn by the PDF module, which thumbnails open
// from worker threads.
#include "Platform/Media/PdfPages.h"

#include "TestSupport/TestSupport.h"

#include <QFile>
#include <QMarginsF>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace {

// An A4 page, black in its top left corner, the rest left blank.
QString letter(const QTemporaryDir& dir)
{
    const QString path = dir.filePath(QStringLiteral("letter.pdf"));
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF());
    QPainter painter(&writer);
    painter.fillRect(QRect(0, 0, 2400, 2400), Qt::black);
    return path;
}

TEST(PdfPages, ThreadsOpeningTheModuleAtOnceEachGetThePageOnWhite)
{
    QTemporaryDir dir;
    const QString pdf = letter(dir);
    // This process has not opened the module yet: the threads race to open it.
    std::vector<QImage> pages(4);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < pages.size(); ++i)
        threads.emplace_back([&, i] { pages[i] = Platform::PdfPages::firstPage(pdf, 200); });
    for (std::thread& thread : threads)
        thread.join();
    for (const QImage& page : pages) {
        ASSERT_FALSE(page.isNull());
        EXPECT_EQ(page.height(), 200);
        EXPECT_NEAR(page.width(), 141, 1);
        EXPECT_EQ(page.pixelColor(page.width() - 2, page.height() - 2), QColor(Qt::white));
        EXPECT_EQ(page.pixelColor(5, 5), QColor(Qt::black));
    }
}

TEST(PdfPages, NoPictureForWhatIsNoReadablePdf)
{
    QTemporaryDir dir;
    const QString pdf = letter(dir);
    const QString text = dir.filePath(QStringLiteral("notes.pdf"));
    ASSERT_TRUE(TestSupport::writeFile(text, "just words"));
    const QString broken = dir.filePath(QStringLiteral("broken.pdf"));
    ASSERT_TRUE(TestSupport::writeFile(broken, "%PDF-1.4\nnot really\n"));
    const QString fifo = dir.filePath(QStringLiteral("pipe.pdf"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    struct Case {
        QString path;
        int maxPixel;
    };
    // The FIFO has no writer: opening it would block.
    for (const Case& c : {Case{dir.filePath(QStringLiteral("missing.pdf")), 200}, Case{text, 200}, Case{broken, 200},
                          Case{fifo, 200}, Case{dir.path(), 200}, Case{pdf, 0}, Case{pdf, -5}})
        EXPECT_TRUE(Platform::PdfPages::firstPage(c.path, c.maxPixel).isNull())
            << c.path.toStdString() << " " << c.maxPixel;
}

TEST(PdfPages, AFileLargerThanTheCapIsNeverParsed)
{
    QTemporaryDir dir;
    const QString pdf = letter(dir);
    const std::optional<QSizeF> a4 = Platform::PdfPages::firstPageSize(pdf);
    ASSERT_TRUE(a4);
    EXPECT_NEAR(a4->width(), 595, 1);
    // The same page with nothing after it (sparse) past the cap. Parsed, it
    // would be scanned to its end and found.
    const QString huge = dir.filePath(QStringLiteral("huge.pdf"));
    ASSERT_TRUE(QFile::copy(pdf, huge));
    QFile file(huge);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.resize(Platform::PdfPages::maxDocumentBytes + 1));
    file.close();
    EXPECT_FALSE(Platform::PdfPages::firstPageSize(huge));
    EXPECT_TRUE(Platform::PdfPages::firstPage(huge, 100).isNull());
}

}  // namespace
