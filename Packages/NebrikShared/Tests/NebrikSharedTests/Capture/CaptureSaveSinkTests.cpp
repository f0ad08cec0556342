// The toolkit's own sink: what it saves and copies, and that every delivery
// is announced once, complete, to each of its observers.
#include "NebrikShared/Capture/CaptureSaveSink.h"
#include "NebrikShared/Capture/Kit/CaptureSaveFolder.h"
#include "Platform/Defaults/UserDefaults.h"
#include "Platform/Pasteboard/Pasteboard.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

using namespace NebrikShared;

namespace {

QByteArray png(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

class CaptureSaveSinkTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(CaptureSaveFolder::captures().setFolder(folder.path(), defaults)); }
    void TearDown() override { CaptureSaveFolder::captures().reset(defaults); }
    bool waitFor(const std::function<bool()>& done)
    {
        QDeadlineTimer deadline(30000);
        while (!done() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return done();
    }
    QTemporaryDir folder;
    Platform::UserDefaults defaults;
    Platform::Pasteboard& board = Platform::Pasteboard::withName(QStringLiteral("capture-save-sink-test"));
    CaptureSaveSink sink{board, defaults};
};

TEST_F(CaptureSaveSinkTest, APictureIsSavedCopiedWhenAskedAndAnnouncedOnceToEveryObserver)
{
    struct Case {
        const char* name;
        bool copy, save;
    };
    const Case cases[] = {{"saved and copied", true, true}, {"saved only", false, true}, {"copied only", true, false}};
    for (const Case& c : cases) {
        const QByteArray picture = png(7, 1);
        QList<CaptureDelivery> signalled, told, done;
        const QMetaObject::Connection watch =
            QObject::connect(&sink, &CaptureSaveSink::delivered, [&](const CaptureDelivery& d) { signalled << d; });
        sink.onDelivered = [&](const CaptureDelivery& d) { told << d; };
        sink.deliverPicture(picture, c.copy, c.save, QRectF(1, 2, 7, 1), [&](const CaptureDelivery& d) { done << d; });
        EXPECT_TRUE(done.isEmpty()) << c.name << ": announced later, on the main thread";
        ASSERT_TRUE(waitFor([&] { return !signalled.isEmpty(); })) << c.name;
        QCoreApplication::processEvents();
        QObject::disconnect(watch);
        ASSERT_EQ(signalled.size(), 1) << c.name;
        EXPECT_EQ(told, signalled) << c.name;
        EXPECT_EQ(done, signalled) << c.name;
        const CaptureDelivery& delivery = signalled.first();
        EXPECT_EQ(delivery.imageData(), picture) << c.name;
        EXPECT_EQ(delivery.copiedToClipboard, c.copy) << c.name;
        EXPECT_EQ(delivery.sourceRect, QRectF(1, 2, 7, 1)) << c.name;
        ASSERT_EQ(delivery.filePath.has_value(), c.save) << c.name;
        if (c.save) {
            EXPECT_TRUE(delivery.filePath->startsWith(folder.path())) << delivery.filePath->toStdString();
            QFile written(*delivery.filePath);
            ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << c.name;
            EXPECT_EQ(written.readAll(), picture) << c.name << ": complete when announced";
        }
    }
}

TEST_F(CaptureSaveSinkTest, TheCoordinatorsDeliveriesAlwaysSaveAndARecordingIsTakenAsItIs)
{
    QList<CaptureDelivery> got;
    sink.onDelivered = [&](const CaptureDelivery& d) { got << d; };
    sink.deliver(png(3, 3), false);
    ASSERT_TRUE(waitFor([&] { return got.size() == 1; }));
    EXPECT_TRUE(got.first().filePath);
    EXPECT_FALSE(got.first().copiedToClipboard);

    const QString movie = folder.filePath(QStringLiteral("take.mov"));
    sink.deliverFile(movie);
    ASSERT_TRUE(waitFor([&] { return got.size() == 2; }));
    EXPECT_EQ(got.last().content, CaptureDelivery::Content(CaptureDelivery::Media{movie}));
    EXPECT_EQ(got.last().filePath, movie);
    EXPECT_FALSE(got.last().copiedToClipboard);
}

TEST_F(CaptureSaveSinkTest, TheHandlingHoldsUntilChangedAndEachAnnouncementCarriesItsDeliverysNumber)
{
    QList<std::pair<quint64, CaptureDelivery>> got;
    QObject::connect(&sink, &CaptureSaveSink::delivered, [&](const CaptureDelivery& d, quint64 number) {
        got.append({number, d});
    });
    // Copied, not saved, from a rectangle; then a recording from the same one.
    sink.setHandling({false, QRectF(5, 6, 7, 1)});
    sink.deliver(png(7, 1), true);
    EXPECT_EQ(sink.lastNumber(), 1u);
    const QString movie = folder.filePath(QStringLiteral("take.webm"));
    sink.deliverFile(movie);
    EXPECT_EQ(sink.lastNumber(), 2u);
    // Back to the default: saved, from nowhere in particular.
    sink.setHandling({});
    sink.deliver(png(1, 1), false);
    EXPECT_EQ(sink.lastNumber(), 3u);
    ASSERT_TRUE(waitFor([&] { return got.size() == 3; }));
    std::sort(got.begin(), got.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    EXPECT_EQ(got[0].first, 1u);
    EXPECT_FALSE(got[0].second.filePath) << "a copy alone writes no file";
    EXPECT_TRUE(got[0].second.copiedToClipboard);
    EXPECT_EQ(got[0].second.sourceRect, QRectF(5, 6, 7, 1));
    EXPECT_EQ(got[1].first, 2u);
    EXPECT_EQ(got[1].second.filePath, movie);
    EXPECT_EQ(got[1].second.sourceRect, QRectF(5, 6, 7, 1));
    EXPECT_EQ(got[2].first, 3u);
    EXPECT_TRUE(got[2].second.filePath);
    EXPECT_EQ(got[2].second.sourceRect, std::nullopt);
}

TEST_F(CaptureSaveSinkTest, ASinkThatIsGoneAnnouncesNothing)
{
    int announced = 0;
    {
        CaptureSaveSink brief(board, defaults);
        brief.onDelivered = [&](const CaptureDelivery&) { ++announced; };
        brief.deliverPicture(png(2, 2), false, false, std::nullopt, [&](const CaptureDelivery&) { ++announced; });
    }
    // A delivery of the test's own sink, queued after the gone one's, shows the queue ran.
    bool later = false;
    sink.deliverPicture(png(2, 2), false, false, std::nullopt, [&](const CaptureDelivery&) { later = true; });
    ASSERT_TRUE(waitFor([&] { return later; }));
    EXPECT_EQ(announced, 0);
}

}  // namespace
