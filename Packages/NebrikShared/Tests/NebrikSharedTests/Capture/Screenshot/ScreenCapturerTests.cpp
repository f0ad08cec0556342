// The display capture service against a fake grabber: which attempt runs when,
// what each display gets, and the "display grab: " line.
#include "NebrikShared/Capture/Kit/ScreenshotDiagnostics.h"
#include "NebrikShared/Capture/Screenshot/ScreenCapturer.h"
#include "TestSupport/TestSupport.h"

#include <QFile>
#include <QPainter>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <mutex>

using namespace NebrikShared;

namespace {

using TestSupport::PrintTo;

// A 1280 × 800 root whose left half is red and right half blue.
QImage root()
{
    QImage image(1280, 800, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(0, 0, 640, 800, Qt::red);
    painter.fillRect(640, 0, 640, 800, Qt::blue);
    return image;
}

class FakeGrabbing final : public ScreenGrabbing {
public:
    bool shared = true, plain = true, qt = true;
    QStringList calls;

    QImage grabShared() override { return record("shared", shared); }
    QImage grabPlain() override { return record("plain", plain); }
    QImage grabThroughQt() override { return record("qt", qt); }
    bool compositorRunning() override { return true; }
    QList<Platform::X11WindowImage::Result> windowImages(const QList<uint32_t>& windows) override
    {
        return QList<Platform::X11WindowImage::Result>(windows.size());
    }

private:
    QImage record(const char* name, bool works)
    {
        std::lock_guard lock(m_mutex);
        calls.append(QString::fromLatin1(name));
        return works ? root() : QImage();
    }
    std::mutex m_mutex;
};

// Two monitors side by side; y up, the primary (left) at the origin.
Platform::FixedScreenList twoScreens()
{
    return Platform::FixedScreenList(
        {{QStringLiteral("capture-test-left"), QRectF(0, 0, 640, 800), QRectF(0, 0, 640, 776), 1.0},
         {QStringLiteral("capture-test-right"), QRectF(640, 0, 640, 800), QRectF(640, 0, 640, 776), 1.0}});
}

QStringList logLines()
{
    const QString text = QString::fromUtf8(TestSupport::readFile(ScreenshotDiagnostics::logPath()));
    return text.split(u'\n', Qt::SkipEmptyParts);
}

QColor centre(const CapturedDisplay& display)
{
    return display.image.pixelColor(display.image.width() / 2, display.image.height() / 2);
}

struct AttemptCase {
    const char* name;
    bool shared, plain, qt;
    QStringList calls;
    int displays;
    bool failedMark;
};

class DisplayCaptureAttempts : public ::testing::TestWithParam<AttemptCase> {
protected:
    void SetUp() override { ScreenshotDiagnostics::resetForTesting(); }
    void TearDown() override { ScreenshotDiagnostics::resetForTesting(); }
    TestSupport::ScopedHome home;
};

}  // namespace

TEST_P(DisplayCaptureAttempts, EachAttemptRunsOnlyWhenTheOneBeforeFailed)
{
    const AttemptCase& c = GetParam();
    FakeGrabbing grabbing;
    grabbing.shared = c.shared;
    grabbing.plain = c.plain;
    grabbing.qt = c.qt;
    Platform::FixedScreenList screens = twoScreens();
    SystemDisplayCapturer capturer(screens, grabbing, [] { return QRectF(0, 0, 640, 800); });

    std::optional<QList<CapturedDisplay>> result;
    capturer.captureAllScreens([&](QList<CapturedDisplay> displays) { result = displays; });
    ASSERT_TRUE(TestSupport::waitUntil([&] { return result.has_value(); }, 10000));

    EXPECT_EQ(grabbing.calls, c.calls);
    ASSERT_EQ(result->size(), c.displays);
    if (c.displays == 2) {
        // Display order, each the crop of its own half, at one pixel per point.
        EXPECT_EQ(result->at(0).screen.name, QStringLiteral("capture-test-left"));
        EXPECT_EQ(centre(result->at(0)), QColor(Qt::red));
        EXPECT_EQ(centre(result->at(1)), QColor(Qt::blue));
        EXPECT_EQ(result->at(0).image.size(), QSize(640, 800));
        EXPECT_DOUBLE_EQ(result->at(1).scale, 1.0);
        EXPECT_NE(result->at(0).displayId, result->at(1).displayId);
    }
    const QStringList lines = logLines();
    ASSERT_EQ(lines.size(), 1);
    static const QRegularExpression line(
        QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ display grab: (\\d+)=\\d+ms(\\(failed\\))? "
                       "(\\d+)=\\d+ms(\\(failed\\))?$"));
    const QRegularExpressionMatch match = line.match(lines.first());
    ASSERT_TRUE(match.hasMatch()) << lines.first().toStdString();
    EXPECT_EQ(match.captured(2).isEmpty(), !c.failedMark);
    EXPECT_EQ(match.captured(4).isEmpty(), !c.failedMark);
}

INSTANTIATE_TEST_SUITE_P(Table, DisplayCaptureAttempts,
                         ::testing::Values(AttemptCase{.name = "SharedMemory",
                                                       .shared = true,
                                                       .plain = true,
                                                       .qt = true,
                                                       .calls = {"shared"},
                                                       .displays = 2,
                                                       .failedMark = false},
                                           AttemptCase{.name = "PlainAfterSharedFailed",
                                                       .shared = false,
                                                       .plain = true,
                                                       .qt = true,
                                                       .calls = {"shared", "plain"},
                                                       .displays = 2,
                                                       .failedMark = true},
                                           AttemptCase{.name = "QtLast",
                                                       .shared = false,
                                                       .plain = false,
                                                       .qt = true,
                                                       .calls = {"shared", "plain", "qt"},
                                                       .displays = 2,
                                                       .failedMark = true},
                                           AttemptCase{.name = "NothingWorks",
                                                       .shared = false,
                                                       .plain = false,
                                                       .qt = false,
                                                       .calls = {"shared", "plain", "qt"},
                                                       .displays = 0,
                                                       .failedMark = true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DisplayCapture, ADisplayOutsideTheGrabIsRetriedAndListedAfterTheOthers)
{
    TestSupport::ScopedHome home;
    ScreenshotDiagnostics::resetForTesting();
    FakeGrabbing grabbing;
    // The first display lies beyond the grabbed root: the fast grab misses it
    // and the later attempts do too; the second is found at once.
    Platform::FixedScreenList screens(
        {{QStringLiteral("capture-test-far"), QRectF(-2000, 0, 640, 800), QRectF(-2000, 0, 640, 800), 1.0},
         {QStringLiteral("capture-test-right"), QRectF(640, 0, 640, 800), QRectF(640, 0, 640, 800), 1.0}});
    SystemDisplayCapturer capturer(screens, grabbing, [] { return QRectF(0, 0, 640, 800); });
    std::optional<QList<CapturedDisplay>> result;
    capturer.captureAllScreens([&](QList<CapturedDisplay> displays) { result = displays; });
    ASSERT_TRUE(TestSupport::waitUntil([&] { return result.has_value(); }, 10000));
    ASSERT_EQ(result->size(), 1);
    EXPECT_EQ(result->first().screen.name, QStringLiteral("capture-test-right"));
    EXPECT_EQ(grabbing.calls, QStringList({"shared", "plain", "qt"}));
    const QStringList lines = logLines();
    ASSERT_EQ(lines.size(), 1);
    const int far = displayIdForName(QStringLiteral("capture-test-far"));
    const int right = displayIdForName(QStringLiteral("capture-test-right"));
    EXPECT_TRUE(lines.first().contains(
        QRegularExpression(QStringLiteral(" %1=\\d+ms\\(failed\\) %2=\\d+ms$").arg(far).arg(right))))
        << lines.first().toStdString();
    ScreenshotDiagnostics::resetForTesting();
}

// Asks faster than grabs finish: every caller is answered, by the grab
// running when it asked or by one more grab for all who asked meanwhile.
TEST(DisplayCapture, AFloodOfAsksIsAnsweredByTwoGrabs)
{
    TestSupport::ScopedHome home;
    ScreenshotDiagnostics::resetForTesting();
    FakeGrabbing grabbing;
    Platform::FixedScreenList screens = twoScreens();
    SystemDisplayCapturer capturer(screens, grabbing, [] { return QRectF(0, 0, 1280, 800); });
    int answered = 0;
    QList<qint64> pictures;
    for (int i = 0; i < 200; ++i)
        capturer.captureAllScreens([&](QList<CapturedDisplay> displays) {
            ++answered;
            EXPECT_EQ(displays.size(), 2);
            if (!displays.isEmpty() && !pictures.contains(displays.first().image.cacheKey()))
                pictures.append(displays.first().image.cacheKey());
        });
    ASSERT_TRUE(TestSupport::waitUntil([&] { return answered == 200; }, 10000));
    EXPECT_EQ(grabbing.calls, QStringList({"shared", "shared"}));
    EXPECT_EQ(pictures.size(), 2) << "each grab's pictures are shared by its callers";
    // After the flood a new ask gets a grab of its own.
    capturer.captureAllScreens([&](QList<CapturedDisplay>) { ++answered; });
    ASSERT_TRUE(TestSupport::waitUntil([&] { return answered == 201; }, 10000));
    EXPECT_EQ(grabbing.calls.size(), 3);
    ScreenshotDiagnostics::resetForTesting();
}

TEST(DisplayCapture, TheEarlyFreezeAnswersEveryWaiterWithTheSameGrab)
{
    TestSupport::ScopedHome home;
    ScreenshotDiagnostics::resetForTesting();
    FakeGrabbing grabbing;
    Platform::FixedScreenList screens = twoScreens();
    SystemDisplayCapturer capturer(screens, grabbing, [] { return QRectF(0, 0, 640, 800); });
    const std::shared_ptr<EarlyDisplayFreeze> freeze = capturer.beginEarlyFreeze(screens.screens().at(1));
    ASSERT_TRUE(freeze);
    const std::optional<CapturedDisplay> first = freeze->wait(10000);
    ASSERT_TRUE(first);
    EXPECT_EQ(centre(*first), QColor(Qt::blue));
    const std::optional<CapturedDisplay> again = freeze->wait(0);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->image.cacheKey(), first->image.cacheKey());
    std::optional<CapturedDisplay> completed;
    freeze->onCompletion([&](std::optional<CapturedDisplay> captured) { completed = captured; });
    ASSERT_TRUE(TestSupport::waitUntil([&] { return completed.has_value(); }));
    EXPECT_EQ(grabbing.calls, QStringList({"shared"}));
    ScreenshotDiagnostics::resetForTesting();
}

TEST(DisplayCapture, AFreezeWaitedForTooShortlyStillCompletes)
{
    EarlyDisplayFreeze freeze;
    EXPECT_FALSE(freeze.wait(1));
    std::optional<CapturedDisplay> completed;
    freeze.onCompletion([&](std::optional<CapturedDisplay> captured) { completed = captured; });
    freeze.finish(CapturedDisplay{QImage(2, 2, QImage::Format_RGB32), {}, 1.0, 1});
    ASSERT_TRUE(TestSupport::waitUntil([&] { return completed.has_value(); }));
    EXPECT_EQ(completed->image.size(), QSize(2, 2));
}

TEST(DisplayCapture, ThePointersDisplayIsCapturedElseTheMainOne)
{
    TestSupport::ScopedHome home;
    ScreenshotDiagnostics::resetForTesting();
    FakeGrabbing grabbing;
    Platform::FixedScreenList screens = twoScreens();
    SystemDisplayCapturer capturer(screens, grabbing, [] { return QRectF(0, 0, 640, 800); });
    for (const auto& [pointer, colour] :
         {std::pair{QPointF(900, 100), QColor(Qt::blue)}, std::pair{QPointF(5000, 5000), QColor(Qt::red)}}) {
        screens.setPointer(pointer);
        std::optional<CapturedDisplay> result;
        bool called = false;
        capturer.captureScreenUnderCursor(screens, [&](std::optional<CapturedDisplay> display) {
            result = display;
            called = true;
        });
        ASSERT_TRUE(TestSupport::waitUntil([&] { return called; }, 10000));
        ASSERT_TRUE(result);
        EXPECT_EQ(centre(*result), colour);
    }
    ScreenshotDiagnostics::resetForTesting();
}

TEST(DisplaySpanningOverlays, AWindowSpansADisplayFromNinetyPercentOfBothSides)
{
    const QList<QRectF> displays{QRectF(0, 0, 1000, 1000)};
    struct Case {
        QSizeF size;
        bool spans;
    };
    for (const Case& c : {Case{.size = {900, 900}, .spans = true}, Case{.size = {890, 1000}, .spans = false},
                          Case{.size = {1000, 890}, .spans = false}, Case{.size = {950, 800}, .spans = false},
                          Case{.size = {2000, 2000}, .spans = true}})
        EXPECT_EQ(DisplaySpanningOverlays::spans(QRectF(QPointF(40, 40), c.size), displays), c.spans)
            << c.size.width() << "x" << c.size.height();
    EXPECT_FALSE(DisplaySpanningOverlays::spans(QRectF(0, 0, 5000, 5000), {}));
}

TEST(PickedWindowGrab, MatchesWithinFourPixelsOnEachSide)
{
    struct Case {
        QSizeF image;
        bool matches;
    };
    // An 800 × 600 point window at 2 pixels per point is 1600 × 1200 pixels.
    for (const Case& c : {Case{.image = {1600, 1200}, .matches = true}, Case{.image = {1604, 1200}, .matches = true},
                          Case{.image = {1596, 1196}, .matches = true}, Case{.image = {1605, 1200}, .matches = false},
                          Case{.image = {1600, 1195}, .matches = false}, Case{.image = {1603, 1204}, .matches = true}})
        EXPECT_EQ(SystemDisplayCapturer::grabMatchesPickedWindow(c.image, QSizeF(800, 600), 2.0), c.matches)
            << c.image.width() << "x" << c.image.height();
}

TEST(DisplayIds, ANameKeepsItsNumber)
{
    const int a = displayIdForName(QStringLiteral("display-id-a"));
    const int b = displayIdForName(QStringLiteral("display-id-b"));
    EXPECT_EQ(b, a + 1);
    EXPECT_EQ(displayIdForName(QStringLiteral("display-id-a")), a);
}
