// First-page pictures of PDFs: drawn by the PDF module, which thumbnails open
// from worker threads.
#include "Platform/Heavy/HeavyModules.h"
#include "Platform/Media/PdfPages.h"

#include "TestSupport/TestSupport.h"

#include <QFile>
#include <QMarginsF>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>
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

namespace {

// Files that are no PDF at all are never handed to the PDF library (which
// keeps what a failed load allocated until the process ends, a leak the
// sanitized test run reports); a real one still opens beside them.
TEST(PdfPages, FilesThatAreNoPdfGiveNothingAndARealOneStillOpens)
{
    QTemporaryDir dir;
    Platform::PdfModule* module = Platform::HeavyModules::pdf();
    ASSERT_TRUE(module);
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {{"empty", QByteArray()},
                 {"garbage", QByteArray(3000, '\x9c')},
                 {"text", QByteArray("hello, no document here\n")},
                 {"headerPastTheFirstKilobyte", QByteArray(2048, ' ') + "%PDF-1.4\n"}};
    for (const auto& one : cases) {
        SCOPED_TRACE(one.name);
        const QString path = dir.filePath(QString::fromLatin1(one.name) + QStringLiteral(".pdf"));
        ASSERT_TRUE(TestSupport::writeFile(path, one.bytes));
        EXPECT_FALSE(module->firstPageSize(path));
        EXPECT_TRUE(module->firstPage(path, 100).isNull());
        std::unique_ptr<QWidget> view(module->createView(path, nullptr));
        EXPECT_EQ(module->pageCount(view.get()), 0);
    }
    const QString pdf = letter(dir);
    EXPECT_TRUE(module->firstPageSize(pdf));
    std::unique_ptr<QWidget> view(module->createView(pdf, nullptr));
    EXPECT_EQ(module->pageCount(view.get()), 1);
}

}  // namespace

namespace {

// A file with the PDF header that does not load is not handed to the library
// again while it stays as it is (each failed load keeps a little memory inside
// QtPdf); written over with a real document at the same path, it opens.
TEST(PdfPages, AMalformedFileFailsEveryTimeUntilItIsReplacedByARealOne)
{
    QTemporaryDir dir;
    Platform::PdfModule* module = Platform::HeavyModules::pdf();
    ASSERT_TRUE(module);
    const QString real = letter(dir);
    const QByteArray document = TestSupport::readFile(real);
    const QString path = dir.filePath(QStringLiteral("later.pdf"));
    const QByteArray cases[] = {"%PDF-1.4\nnot really\n", QByteArray("%PDF-1.7\n") + QByteArray(5000, 'x'),
                                document.left(document.size() / 3)};
    for (const QByteArray& malformed : cases) {
        SCOPED_TRACE(malformed.left(12).toStdString());
        ASSERT_TRUE(TestSupport::writeFile(path, malformed));
        for (int attempt = 0; attempt < 3; ++attempt) {
            EXPECT_FALSE(module->firstPageSize(path));
            EXPECT_TRUE(module->firstPage(path, 80).isNull());
            std::unique_ptr<QWidget> view(module->createView(path, nullptr));
            EXPECT_EQ(module->pageCount(view.get()), 0);
        }
        ASSERT_TRUE(TestSupport::writeFile(path, document));
        EXPECT_TRUE(module->firstPageSize(path));
        EXPECT_FALSE(module->firstPage(path, 80).isNull());
    }
}

}  // namespace
