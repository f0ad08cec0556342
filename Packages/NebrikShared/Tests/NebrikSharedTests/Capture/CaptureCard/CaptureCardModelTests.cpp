// The card's corners, stack frame, drag arithmetic and item copy.
#include "NebrikShared/Capture/CaptureCard/CaptureCardCornerTitles.h"
#include "NebrikShared/Capture/CaptureCard/CaptureCardModel.h"

#include <gtest/gtest.h>

using namespace NebrikShared;

TEST(CaptureCardCorner, OriginsSlideAndTitlesFollowTheTable)
{
    const QRectF rect(0, 0, 1440, 900);
    const QSizeF size = CaptureCardMetrics::size;
    struct Case {
        CaptureCardCorner corner;
        QPointF origin;
        double slide;
        const char* key;
    };
    for (const Case& c : {Case{CaptureCardCorner::bottomRight, {1224, 20}, 24, "card.corner.bottomRight"},
                          Case{CaptureCardCorner::bottomLeft, {20, 20}, -24, "card.corner.bottomLeft"},
                          Case{CaptureCardCorner::topRight, {1224, 742}, 24, "card.corner.topRight"},
                          Case{CaptureCardCorner::topLeft, {20, 742}, -24, "card.corner.topLeft"}}) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(cardOrigin(c.corner, size, rect, 20), c.origin);
        EXPECT_EQ(slideInDX(c.corner), c.slide);
        EXPECT_EQ(titleKey(c.corner), QString::fromLatin1(c.key));
    }
    // A visible frame that does not start at the origin (a second monitor).
    EXPECT_EQ(cardOrigin(CaptureCardCorner::topLeft, size, QRectF(1440, 100, 800, 600), 20), QPointF(1460, 542));
    EXPECT_EQ(fromRaw<CaptureCardCorner>(u"BottomRight"), std::nullopt);
    EXPECT_EQ(fromRaw<CaptureCardCorner>(u""), std::nullopt);
}

TEST(CaptureCardCorner, StackFrameTakesTheFirstPresentRectangle)
{
    const QRectF a(0, 0, 1, 1), b(0, 0, 2, 2), c(0, 0, 3, 3);
    EXPECT_EQ(captureStackFrame(a, b, c), a);
    EXPECT_EQ(captureStackFrame(std::nullopt, b, c), b);
    EXPECT_EQ(captureStackFrame(std::nullopt, std::nullopt, c), c);
    EXPECT_EQ(captureStackFrame(std::nullopt, std::nullopt, std::nullopt), std::nullopt);
}

TEST(CaptureCardDrag, ClassifiesByDirectionAndBias)
{
    using Mode = CaptureCardDragMode;
    struct Case {
        QPointF translation;
        CaptureCardCorner corner;
        Mode mode;
    };
    for (const Case& c : {Case{{10, 8}, CaptureCardCorner::bottomRight, Mode::file},
                          Case{{11, 8}, CaptureCardCorner::bottomRight, Mode::dismiss},
                          Case{{-11, 8}, CaptureCardCorner::bottomRight, Mode::file},
                          Case{{30, 5}, CaptureCardCorner::topRight, Mode::dismiss},
                          Case{{5, 30}, CaptureCardCorner::bottomRight, Mode::file},
                          Case{{-30, 5}, CaptureCardCorner::bottomLeft, Mode::dismiss},
                          Case{{30, 5}, CaptureCardCorner::topLeft, Mode::file},
                          Case{{0, 0}, CaptureCardCorner::bottomRight, Mode::file}}) {
        SCOPED_TRACE(testing::Message() << c.translation.x() << "," << c.translation.y());
        EXPECT_EQ(CaptureCardDrag::mode(c.translation, c.corner), c.mode);
    }
}

TEST(CaptureCardDrag, OpacityCommitAndEscape)
{
    EXPECT_DOUBLE_EQ(CaptureCardDrag::opacity(0), 1);
    EXPECT_DOUBLE_EQ(CaptureCardDrag::opacity(44), 0.675);
    EXPECT_DOUBLE_EQ(CaptureCardDrag::opacity(-44), 0.675);
    EXPECT_DOUBLE_EQ(CaptureCardDrag::opacity(88), 0.35);
    EXPECT_DOUBLE_EQ(CaptureCardDrag::opacity(-500), 0.35);

    struct Commit {
        double offset, velocity;
        CaptureCardCorner corner;
        bool commits;
    };
    for (const Commit& c :
         {Commit{88, 0, CaptureCardCorner::bottomRight, true}, Commit{87, 999, CaptureCardCorner::bottomRight, false},
          Commit{18, 1000, CaptureCardCorner::bottomRight, true},
          Commit{17.9, 5000, CaptureCardCorner::bottomRight, false},
          Commit{18, 1000, CaptureCardCorner::bottomLeft, false},
          Commit{-20, -1500, CaptureCardCorner::bottomLeft, true}, Commit{-20, 1500, CaptureCardCorner::topLeft, false},
          Commit{-90, 0, CaptureCardCorner::topLeft, true}}) {
        SCOPED_TRACE(testing::Message() << c.offset << " at " << c.velocity);
        EXPECT_EQ(CaptureCardDrag::commits(c.offset, c.velocity, c.corner), c.commits);
    }

    for (const auto& [velocity, seconds] :
         std::initializer_list<std::pair<double, double>>{{0, 0.22},
                                                          {1000, 0.22},
                                                          {-1000, 0.22},
                                                          {1500, 0.22 - 0.13 * 500 / 3000},
                                                          {2500, 0.155},
                                                          {4000, 0.09},
                                                          {10000, 0.09},
                                                          {-10000, 0.09}})
        EXPECT_NEAR(CaptureCardDrag::escapeDuration(velocity), seconds, 1e-9) << velocity;
}

TEST(CaptureCardDrag, RailReleaseAndRevert)
{
    EXPECT_EQ(CaptureCardDrag::railOffset(-30, CaptureCardCorner::bottomRight), 0);
    EXPECT_EQ(CaptureCardDrag::railOffset(30, CaptureCardCorner::bottomRight), 30);
    EXPECT_EQ(CaptureCardDrag::railOffset(-30, CaptureCardCorner::topLeft), -30);
    EXPECT_EQ(CaptureCardDrag::railOffset(30, CaptureCardCorner::topLeft), 0);

    EXPECT_EQ(CaptureCardDrag::releaseVelocity(1500, 0.08), 1500);
    EXPECT_EQ(CaptureCardDrag::releaseVelocity(1500, 0.0801), 0);

    EXPECT_TRUE(CaptureCardDrag::revertsToFileDrag(-12, CaptureCardCorner::bottomRight));
    EXPECT_FALSE(CaptureCardDrag::revertsToFileDrag(-11.9, CaptureCardCorner::bottomRight));
    EXPECT_TRUE(CaptureCardDrag::revertsToFileDrag(12, CaptureCardCorner::bottomLeft));
    EXPECT_FALSE(CaptureCardDrag::revertsToFileDrag(-40, CaptureCardCorner::bottomLeft));

    EXPECT_EQ(CaptureCardMetrics::actionRowWidth(-1), 0);
    EXPECT_EQ(CaptureCardMetrics::actionRowWidth(0), 0);
    EXPECT_EQ(CaptureCardMetrics::actionRowWidth(1), 24);
    EXPECT_EQ(CaptureCardMetrics::actionRowWidth(6), 169);
}

TEST(CaptureCardMetrics, ButtonsBeyondOneRowWrapIntoBalancedCentredRows)
{
    // count, the buttons per row from the top, the top row's y.
    struct Case {
        int count;
        QList<int> rows;
        double top;
    };
    for (const Case& c : {Case{0, {}, 0}, Case{1, {1}, 105}, Case{6, {6}, 105}, Case{7, {4, 3}, 76},
                          Case{8, {4, 4}, 76}, Case{13, {5, 4, 4}, 47}}) {
        SCOPED_TRACE(c.count);
        const QList<QRectF> frames = CaptureCardMetrics::actionButtonFrames(c.count);
        ASSERT_EQ(frames.size(), c.count);
        QList<int> rows;
        for (qsizetype i = 0; i < frames.size(); ++i) {
            if (i == 0 || frames[i].y() != frames[i - 1].y())
                rows.append(0);
            ++rows.last();
            EXPECT_TRUE(QRectF(QPointF(0, 0), CaptureCardMetrics::size).contains(frames[i])) << i;
        }
        EXPECT_EQ(rows, c.rows);
        if (frames.isEmpty())
            continue;
        EXPECT_EQ(frames.first().y(), c.top);
        EXPECT_EQ(frames.last().bottom(), 138 - 9);
        // Each row centred: its margins match.
        int start = 0;
        for (int n : rows) {
            EXPECT_DOUBLE_EQ(frames[start].left(), 196 - frames[start + n - 1].right());
            start += n;
        }
    }
    EXPECT_EQ(CaptureCardMetrics::actionButtonFrames(3).first(), QRectF(57, 105, 24, 24));
    EXPECT_TRUE(CaptureCardMetrics::actionButtonFrames(-2).isEmpty());
}

TEST(CaptureCardItem, AddingCopyTextKeepsEverythingElse)
{
    QStringList ran;
    CaptureCardItem item;
    item.kind = CaptureCardItem::Kind::image;
    item.title = QStringLiteral("shot.png");
    item.filePath = QStringLiteral("/tmp/shot.png");
    const auto mark = [&ran](const char* name) { return [&ran, name] { ran.append(QString::fromLatin1(name)); }; };
    item.onCopy = mark("copy");
    item.onEdit = mark("edit");
    item.onPin = mark("pin");
    item.onReveal = mark("reveal");
    item.onDelete = mark("delete");
    item.onOpen = mark("open");
    item.waveform = {0.5f};
    item.duration = 3;

    const CaptureCardItem copy = item.addingCopyText(mark("text"), {});
    EXPECT_EQ(copy.title, item.title);
    EXPECT_EQ(copy.filePath, item.filePath);
    EXPECT_TRUE(copy.waveform.isEmpty());
    EXPECT_EQ(copy.duration, 0);
    EXPECT_FALSE(copy.onTranslate);
    for (const auto& action :
         {copy.onCopy, copy.onEdit, copy.onPin, copy.onReveal, copy.onDelete, copy.onOpen, copy.onCopyText})
        action();
    EXPECT_EQ(ran, (QStringList{"copy", "edit", "pin", "reveal", "delete", "open", "text"}));
}
