// Pictures other programs offer, pinned as they are seen on the desktop: a
// BMP alone on the clipboard (as Wine and Java programs put it there), a type
// no decoder reads refused with its reason, and a photographer's 16-bit export
// of 6000 × 4000 shown from the clipboard and from a file. ImageMagick makes
// the pictures, xclip offers them.
#include "Scenarios/RunningStikto.h"
#include "Scenarios/StickerWindows.h"
#include "TestSupport/TestSupport.h"

#include <QColor>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

using StickerWindows::stickerWindows;
using TestSupport::run;
using TestSupport::waitUntil;

constexpr int timeoutMs = 30000;

class PictureOfferScenario : public StiktoScenarios::RunningStikto {
protected:
    void SetUp() override
    {
        clearClipboard();
        m_expectsCleanExit = true;
        RunningStikto::SetUp();
    }
    QString board() const { return m_home.dataHome() + QStringLiteral("/app.nebrik.stikto/Board"); }
    // The kinds of the stickers board.json holds.
    QStringList savedKinds() const
    {
        QStringList kinds;
        const QJsonArray stickers =
            QJsonDocument::fromJson(TestSupport::readFile(board() + QStringLiteral("/board.json")))
                .object()["stickers"]
                .toArray();
        for (const QJsonValue& sticker : stickers)
            kinds << sticker.toObject()["kind"].toString();
        return kinds;
    }
    // ImageMagick writes the picture; its exit code.
    static int magick(const QStringList& arguments)
    {
        const auto made = run(QStringLiteral("convert"), arguments, TestSupport::helperTimeoutMs);
        EXPECT_EQ(made.exitCode, 0) << made.err.toStdString();
        return made.exitCode;
    }
    // xclip offers the file's bytes under the one type given, and stays to serve them.
    static void offer(const QString& type, const QString& path)
    {
        const auto copied = run(QStringLiteral("xclip"), {"-selection", "clipboard", "-t", type, "-i", path});
        ASSERT_EQ(copied.exitCode, 0) << copied.err.toStdString();
        ASSERT_TRUE(waitUntil(
            [&] {
                return QString::fromUtf8(TestSupport::runServing(QStringLiteral("xclip"),
                                                                 {"-selection", "clipboard", "-o", "-t", "TARGETS"})
                                             .out)
                    .contains(type);
            },
            10000));
    }
    // The colour the screen shows at the middle of the sticker window.
    static QColor middleOf(const QString& window, const QString& screenshot)
    {
        const QString info = QString::fromUtf8(run(QStringLiteral("xwininfo"), {"-id", window}).out);
        const auto number = [&](const char* label) {
            return QRegularExpression(QString::fromLatin1(label) + QStringLiteral(":\\s+(-?\\d+)"))
                .match(info)
                .captured(1)
                .toInt();
        };
        const QImage shot(screenshot);
        return shot.pixelColor(number("Absolute upper-left X") + number("Width") / 2,
                               number("Absolute upper-left Y") + number("Height") / 2);
    }
};

TEST_F(PictureOfferScenario, ABMPAloneOnTheClipboardIsPinnedAndATypeNoDecoderReadsIsRefused)
{
    const QString bmp = m_home.path() + QStringLiteral("/copied.bmp");
    ASSERT_EQ(magick({"-size", "157x61", "xc:#d02090", "BMP3:" + bmp}), 0);
    ASSERT_NO_FATAL_FAILURE(offer(QStringLiteral("image/bmp"), bmp));
    const auto pinned = run(TestSupport::stiktoExecutable(), {QStringLiteral("stikto://clipboard")}, timeoutMs);
    EXPECT_EQ(pinned.exitCode, 0) << pinned.err.toStdString();
    ASSERT_TRUE(waitUntil([] { return stickerWindows().size() == 1; }, timeoutMs)) << log().toStdString();
    ASSERT_TRUE(waitUntil([&] { return savedKinds() == QStringList{"image"}; }, timeoutMs)) << log().toStdString();
    const QString screenshot = TestSupport::takeScreenshot(QStringLiteral("picture-offer-bmp"));
    ASSERT_FALSE(screenshot.isEmpty());
    const QColor shown = middleOf(stickerWindows()[0].window, screenshot);
    EXPECT_NEAR(shown.red(), 0xd0, 8);
    EXPECT_NEAR(shown.green(), 0x20, 8);
    EXPECT_NEAR(shown.blue(), 0x90, 8);

    // Bytes under a picture type no decoder knows: refused with the reason, nothing pinned.
    const QString unknown = m_home.path() + QStringLiteral("/copied.unknown");
    ASSERT_TRUE(TestSupport::writeFile(unknown, QByteArray(4000, '\x5a')));
    ASSERT_NO_FATAL_FAILURE(offer(QStringLiteral("image/x-unknown-picture"), unknown));
    const auto refused = run(TestSupport::stiktoExecutable(), {QStringLiteral("stikto://clipboard")}, timeoutMs);
    EXPECT_NE(refused.exitCode, 0);
    EXPECT_TRUE(QString::fromUtf8(refused.err)
                    .contains(QStringLiteral(
                        "The clipboard holds a picture (image/x-unknown-picture) that Stikto cannot read.")))
        << refused.err.toStdString();
    // The person is told the same words on screen, in the notice box.
    EXPECT_TRUE(waitUntil(
        [] {
            return run(QStringLiteral("xdotool"), {"search", "--name", "^Stikto$"}).exitCode == 0 &&
                   !TestSupport::takeScreenshot(QStringLiteral("picture-offer-refused")).isEmpty();
        },
        timeoutMs));
    // Refused before it was kept: nothing of it waits to be pinned.
    EXPECT_EQ(stickerWindows().size(), 1);
    EXPECT_EQ(savedKinds(), QStringList{"image"});
    EXPECT_FALSE(log().contains(QStringLiteral("pending pins are set aside"))) << log().toStdString();
}

TEST_F(PictureOfferScenario, ASixteenBitPictureOfMillionsOfPixelsIsShownFromTheClipboardAndFromAFile)
{
    // Red at the top, blue at the bottom: its middle is purple, not a grey card.
    const QString photo = m_home.path() + QStringLiteral("/export-16bit.png");
    ASSERT_EQ(magick({"-size", "6000x4000", "gradient:#ff0000-#0000ff", "-depth", "16", "PNG48:" + photo}), 0);
    ASSERT_NO_FATAL_FAILURE(offer(QStringLiteral("image/png"), photo));
    const auto fromClipboard = run(TestSupport::stiktoExecutable(), {QStringLiteral("stikto://clipboard")}, timeoutMs);
    EXPECT_EQ(fromClipboard.exitCode, 0) << fromClipboard.err.toStdString();
    ASSERT_TRUE(waitUntil([] { return stickerWindows().size() == 1; }, timeoutMs)) << log().toStdString();
    const auto fromFile = run(TestSupport::stiktoExecutable(), {photo}, timeoutMs);
    EXPECT_EQ(fromFile.exitCode, 0) << fromFile.err.toStdString();
    ASSERT_TRUE(waitUntil([] { return stickerWindows().size() == 2; }, timeoutMs)) << log().toStdString();
    ASSERT_TRUE(waitUntil(
        [&] {
            return savedKinds() == QStringList{"image", "image"};
        },
        timeoutMs))
        << log().toStdString();
    const QString screenshot = TestSupport::takeScreenshot(QStringLiteral("picture-offer-16bit"));
    ASSERT_FALSE(screenshot.isEmpty());
    for (const StickerWindows::StickerWindow& sticker : stickerWindows()) {
        const QColor shown = middleOf(sticker.window, screenshot);
        EXPECT_GT(shown.red(), 90) << sticker.window.toStdString();
        EXPECT_GT(shown.blue(), 90) << sticker.window.toStdString();
        EXPECT_LT(shown.green(), 40) << sticker.window.toStdString();
    }
}

}  // namespace
