// Screenshot names, the PNG write into the save folder, deletion to the Trash
// and the drag picture of a card.
#include "NebrikShared/Capture/CaptureDeletion.h"
#include "NebrikShared/Capture/CaptureDelivery.h"
#include "NebrikShared/Capture/CaptureDragSupport.h"
#include "NebrikShared/Capture/CaptureOutputPolicy.h"
#include "NebrikShared/Capture/Kit/CaptureSaveFolder.h"
#include "Platform/Defaults/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace NebrikShared;

namespace {

QStringList g_log;
void collect(QtMsgType, const QMessageLogContext&, const QString& message)
{
    g_log.append(message);
}

TEST(CaptureOutputPolicy, FileNamesUseTheProductAndTheLocalTime)
{
    const QDateTime at(QDate(2025, 3, 14), QTime(9, 5, 7), Qt::LocalTime);
    struct Case {
        BuildTarget target;
        const char* ext;
        const char* name;
    };
    for (const Case& c : {Case{BuildTarget::stiktoDirect, "png", "Stikto Screenshot 2025-03-14 at 09.05.07.png"},
                          Case{BuildTarget::zelvarAppStore, "png", "Zelvar Screenshot 2025-03-14 at 09.05.07.png"},
                          Case{BuildTarget::nebrikDirect, "", "Nebrik Screenshot 2025-03-14 at 09.05.07."}})
        EXPECT_EQ(CaptureOutputPolicy::screenshotFilename(at, c.target, QString::fromLatin1(c.ext)),
                  QString::fromUtf8(c.name));
    // A UTC instant is named in local time, with 24-hour digits.
    const QDateTime evening(QDate(2025, 3, 14), QTime(21, 0, 0), Qt::LocalTime);
    EXPECT_EQ(CaptureOutputPolicy::screenshotFilename(evening.toUTC(), BuildTarget::stiktoDirect, "png"),
              "Stikto Screenshot 2025-03-14 at 21.00.00.png");
}

class CaptureWriteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_log.clear();
        previous = qInstallMessageHandler(collect);
    }
    void TearDown() override { qInstallMessageHandler(previous); }
    CaptureSaveFolder folder(const QString& path)
    {
        return CaptureSaveFolder("capture.saveFolderBookmark", "capture.saveFolder", [path] { return path; });
    }
    QTemporaryDir root;
    Platform::UserDefaults defaults;
    QtMessageHandler previous = nullptr;
};

TEST_F(CaptureWriteTest, ASecondWriteInTheSameSecondKeepsTheFirstFile)
{
    const QString pictures = root.path() + "/Pictures/Stikto";
    const QDateTime at(QDate(2025, 3, 14), QTime(9, 5, 7), Qt::LocalTime);
    const mode_t previousMask = ::umask(027);
    const auto first =
        CaptureOutputPolicy::writePNGToDisk("first", at, BuildTarget::stiktoDirect, defaults, folder(pictures));
    const auto second = CaptureOutputPolicy::writePNGToDisk("second", at.addMSecs(400), BuildTarget::stiktoDirect,
                                                            defaults, folder(pictures));
    const auto third =
        CaptureOutputPolicy::writePNGToDisk("third", at, BuildTarget::stiktoDirect, defaults, folder(pictures));
    ::umask(previousMask);
    ASSERT_TRUE(first && second && third);
    EXPECT_EQ(QFileInfo(*first).fileName(), "Stikto Screenshot 2025-03-14 at 09.05.07.png");
    EXPECT_EQ(QFileInfo(*second).fileName(), "Stikto Screenshot 2025-03-14 at 09.05.07 (2).png");
    EXPECT_EQ(QFileInfo(*third).fileName(), "Stikto Screenshot 2025-03-14 at 09.05.07 (3).png");
    for (const auto& [path, bytes] : std::initializer_list<std::pair<QString, QByteArray>>{{*first, "first"},
                                                                                           {*second, "second"},
                                                                                           {*third, "third"}}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), bytes);
        struct stat info {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0640u);
    }
    // No staging file is left behind.
    EXPECT_EQ(QDir(pictures).entryList(QDir::Files | QDir::Hidden).size(), 3);
}

TEST_F(CaptureWriteTest, AFailedWriteIsLoggedAndGivesNothing)
{
    // The default folder's parent is a file: not even the default can be made.
    QFile blocker(root.path() + "/Pictures");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_EQ(CaptureOutputPolicy::writePNGToDisk("x", QDateTime::currentDateTime(), BuildTarget::stiktoDirect,
                                                  defaults, folder(root.path() + "/Pictures/Stikto")),
              std::nullopt);
    ASSERT_FALSE(g_log.isEmpty());
    EXPECT_TRUE(g_log.last().startsWith("stikto: ")) << g_log.last().toStdString();

    // A read-only folder: the path and the reason are logged.
    const QString readOnly = root.path() + "/ro";
    ASSERT_TRUE(QDir().mkpath(readOnly));
    ::chmod(QFile::encodeName(readOnly).constData(), 0500);
    if (::geteuid() != 0) {
        EXPECT_EQ(CaptureOutputPolicy::writePNGToDisk("x", QDateTime::currentDateTime(), BuildTarget::stiktoDirect,
                                                      defaults, folder(readOnly)),
                  std::nullopt);
        EXPECT_TRUE(g_log.last().contains(readOnly) && g_log.last().contains("Permission denied"))
            << g_log.last().toStdString();
    }
    ::chmod(QFile::encodeName(readOnly).constData(), 0700);
}

TEST(CaptureDelivery, ImageDataOnlyForImages)
{
    EXPECT_EQ(CaptureDelivery{CaptureDelivery::Image{"png"}}.imageData(), QByteArray("png"));
    EXPECT_EQ(CaptureDelivery{CaptureDelivery::Media{"/a.mp4"}}.imageData(), std::nullopt);
}

struct FakeTrash {
    QStringList asked;
    QStringList moved;
    QStringList alerts;
    QStringList refuse;
    CaptureDeletion::Answer answer{true, false};
    CaptureDeletion::Services services()
    {
        return {[this](const QString& title, const QString&, std::function<void(CaptureDeletion::Answer)> done) {
                    asked.append(title);
                    done(answer);
                },
                [this](const QString& path, QString* error) {
                    if (refuse.contains(path)) {
                        *error = "Operation not permitted";
                        return false;
                    }
                    moved.append(path);
                    return true;
                },
                [this](const QString& message) { alerts.append(message); }};
    }
};

TEST(CaptureDeletion, AsksUnlessSuppressedAndTheCheckboxSticksEvenOnCancel)
{
    Platform::UserDefaults defaults;
    FakeTrash trash;
    std::optional<bool> result;
    const auto record = [&result](bool ok) { result = ok; };

    CaptureDeletion::trash({}, defaults, trash.services(), record);
    EXPECT_EQ(result, false);
    EXPECT_TRUE(trash.asked.isEmpty());

    trash.answer = {false, true};
    CaptureDeletion::trash({"/d/a.png"}, defaults, trash.services(), record);
    EXPECT_EQ(result, false);
    EXPECT_EQ(trash.asked.size(), 1);
    EXPECT_TRUE(trash.asked.first().contains("a.png"));
    EXPECT_TRUE(trash.moved.isEmpty());
    EXPECT_TRUE(CaptureDeletion::isConfirmationSuppressed(defaults));

    CaptureDeletion::trash({"/d/a.png", "/d/b.png"}, defaults, trash.services(), record);
    EXPECT_EQ(result, true);
    EXPECT_EQ(trash.asked.size(), 1);
    EXPECT_EQ(trash.moved, (QStringList{"/d/a.png", "/d/b.png"}));
    EXPECT_TRUE(CaptureDeletion::confirmationTitle({"/a", "/b"}).contains("2"));
}

TEST(CaptureDeletion, AFileThatStaysGivesFalseALogLineAndAnAlert)
{
    g_log.clear();
    const QtMessageHandler previous = qInstallMessageHandler(collect);
    FakeTrash trash;
    trash.refuse = {"/d/b.png"};
    std::optional<bool> result;
    CaptureDeletion::trashWithoutAsking({"/d/a.png", "/d/b.png"}, trash.services(),
                                        [&result](bool ok) { result = ok; });
    qInstallMessageHandler(previous);
    EXPECT_EQ(result, false);
    EXPECT_EQ(trash.moved, QStringList{"/d/a.png"});
    ASSERT_EQ(trash.alerts.size(), 1);
    EXPECT_TRUE(trash.alerts.first().contains("b.png"));
    EXPECT_FALSE(trash.alerts.first().contains("a.png"));
    ASSERT_FALSE(g_log.isEmpty());
    EXPECT_TRUE(g_log.last().contains("/d/b.png") && g_log.last().contains("Operation not permitted"));
}

TEST(CaptureDragSupport, TheDragPictureFillsTheCardAndIsCutCentred)
{
    // Wider than the card: red | green | blue thirds; the card shows the
    // green middle, cut at left and right.
    QImage wide(600, 138, QImage::Format_ARGB32);
    for (int x = 0; x < 600; ++x)
        for (int y = 0; y < 138; ++y)
            wide.setPixelColor(x, y, x < 200 ? Qt::red : x < 400 ? Qt::green : Qt::blue);
    const QImage picture = CaptureDragSupport::cardDragImage(wide, {196, 138}, 14);
    ASSERT_EQ(picture.size(), QSize(196, 138));
    EXPECT_EQ(picture.pixelColor(98, 69), QColor(Qt::green));
    EXPECT_EQ(picture.pixelColor(3, 69), QColor(Qt::green));
    EXPECT_EQ(picture.pixelColor(192, 69), QColor(Qt::green));
    EXPECT_EQ(picture.pixelColor(0, 0).alpha(), 0) << "rounded corner";

    const QImage empty = CaptureDragSupport::cardDragImage(QImage(), {196, 138}, 14);
    EXPECT_EQ(empty.size(), QSize(196, 138));
    EXPECT_EQ(empty.pixelColor(98, 69).alpha(), 0);

    EXPECT_EQ(CaptureDragSupport::draggingFrames(2, QRectF(10, 50, 196, 138)),
              (QList<QRectF>{{10, 50, 196, 138}, {16, 44, 196, 138}}));
    EXPECT_EQ(CaptureDragSupport::fannedImage(picture, 3).size(), QSize(208, 150));

    std::unique_ptr<QMimeData> files(CaptureDragSupport::mimeData({"/tmp/a b.png"}, picture));
    EXPECT_EQ(files->formats(), QStringList{"text/uri-list"});
    EXPECT_EQ(files->urls(), QList<QUrl>{QUrl::fromLocalFile("/tmp/a b.png")});
    std::unique_ptr<QMimeData> image(CaptureDragSupport::mimeData({}, picture));
    EXPECT_TRUE(image->hasFormat("image/png"));
    EXPECT_EQ(CaptureDragSupport::mimeData({}, QImage()), nullptr);
}

}  // namespace
