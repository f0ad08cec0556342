// Where a new sticker goes and the first frames it takes there: notes by their
// text and kind, PDFs by their first page, the screen chosen. Screens are fixed.
#include "NebrikShared/Capture/PinnedContent/Window/PinnedStickerPlacement.h"

#include "StickerTestEnvironment.h"

#include <QWindow>
#include <gtest/gtest.h>

using namespace NebrikShared;
using Platform::ScreenInfo;

TEST(PinnedStickerPlacement, CodeIsWiderAndLongTextIsHeldToTheScreen)
{
    const Platform::FixedScreenList wide({{QStringLiteral("wide"), {0, 0, 1600, 1000}, {0, 0, 1600, 1000}, 1}},
                                         {800, 500});
    EXPECT_EQ(PinnedStickerPlacement::initialFrame(QStringLiteral("int x;"), true, nullptr, wide).width(), 720);
    EXPECT_EQ(PinnedStickerPlacement::initialFrame(QStringLiteral("note"), false, nullptr, wide).width(), 640);

    const Platform::FixedScreenList small({{QStringLiteral("small"), {0, 0, 800, 600}, {0, 0, 800, 600}, 1}},
                                          {400, 300});
    const QRectF code = PinnedStickerPlacement::initialFrame(QStringLiteral("x"), true, nullptr, small);
    EXPECT_EQ(code.width(), 480);
    QString essay;
    for (int i = 0; i < 400; ++i)
        essay += QStringLiteral("A long line of prose that wraps again and again. ");
    const QRectF tall = PinnedStickerPlacement::initialFrame(essay, false, nullptr, small);
    EXPECT_EQ(tall.size(), QSizeF(360, 420));
    // Three lines are taller than one but still far from the limit.
    const QRectF three =
        PinnedStickerPlacement::initialFrame(QStringLiteral("one\ntwo\nthree\nfour\nfive\nsix"), false, nullptr, small);
    EXPECT_GT(three.height(), 120);
    EXPECT_LT(three.height(), 420);
}

TEST(PinnedStickerPlacement, ThePointersScreenWinsThenTheSourceWindowsThenTheMainOne)
{
    const ScreenInfo left{QStringLiteral("left"), {0, 0, 1000, 800}, {0, 0, 1000, 800}, 1};
    const ScreenInfo right{QStringLiteral("right"), {1000, 0, 800, 600}, {1000, 0, 800, 600}, 2};
    Platform::FixedScreenList screens({left, right}, {1200, 300});
    QWindow source;
    screens.assign(&source, 0);
    EXPECT_EQ(PinnedStickerPlacement::targetScreen(&source, screens), right);
    screens.setPointer({-500, -500});
    EXPECT_EQ(PinnedStickerPlacement::targetScreen(&source, screens), left);
    screens.assign(&source, 1);
    EXPECT_EQ(PinnedStickerPlacement::targetScreen(&source, screens), right);
    EXPECT_EQ(PinnedStickerPlacement::targetScreen(nullptr, screens), left);
    EXPECT_EQ(PinnedStickerPlacement::targetScreen(nullptr, Platform::FixedScreenList()), std::nullopt);
    // Without any screen the area is 960 × 640 at the origin.
    EXPECT_EQ(PinnedStickerPlacement::centeredInitialFrame({260, 250}, nullptr, Platform::FixedScreenList()),
              QRectF(350, 195, 260, 250));
}

TEST(PinnedStickerPlacement, APdfIsSizedByItsFirstPage)
{
    StickerTestEnvironment test;
    PinnedStickerEnvironment environment = test.environment();
    environment.pdfFirstPageSize = [](const QString& path) -> std::optional<QSizeF> {
        if (path == QLatin1String("/tmp/landscape.pdf"))
            return QSizeF(842, 595);
        return QSizeF(0, 100);
    };
    EXPECT_EQ(PinnedStickerPlacement::pdfInitialSize(QStringLiteral("/tmp/landscape.pdf"), nullptr, environment),
              QSizeF(500, 500 * 595.0 / 842.0));
    // A page without width counts as unreadable.
    EXPECT_EQ(PinnedStickerPlacement::pdfInitialSize(QStringLiteral("/tmp/empty.pdf"), nullptr, environment),
              QSizeF(500, 650));
}
