// The editor window: its first size, the result it hands back (the callback
// before the window closes, each window closing only itself), and a finish
// whose picture cannot be made.
#include "../AnnotationEditorFixture.h"

#include "NebrikShared/Capture/Annotation/RecentAnnotationColors.h"
#include "NebrikShared/Capture/Annotation/UI/AnnotationColorPanel.h"
#include "NebrikShared/Capture/Annotation/UI/AnnotationEditorView.h"
#include "NebrikShared/Capture/Annotation/UI/AnnotationTooltip.h"
#include "NebrikShared/Capture/Annotation/UI/AnnotationWindowController.h"
#include "NebrikShared/Capture/Annotation/UI/BarButton.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "Platform/Geometry/ScreenList.h"
#include "Platform/Pasteboard/Pasteboard.h"
#include "Platform/Windows/WindowStack.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QTest>

namespace {

using namespace AnnotationEditorTest;
using NebrikShared::AnnotationAction;
using NebrikShared::AnnotationCancelled;
using NebrikShared::AnnotationColorPanel;
using NebrikShared::AnnotationEditorView;
using NebrikShared::AnnotationFinished;
using NebrikShared::AnnotationResult;
using NebrikShared::AnnotationTooltip;
using NebrikShared::AnnotationWindowController;
using NebrikShared::RecentAnnotationColors;

TEST(AnnotationWindowSize, InitialContentSize)
{
    const struct {
        QSizeF pixels;
        double scale;
        QSizeF size;
    } cases[] = {
        {{4000, 3000}, 2, {960, 772}},  // 2000 × 1500 points, factor 0.48
        {{100, 50}, 1, {640, 460}},     // never enlarged; the minimum holds
        {{800, 400}, 0.5, {800, 460}},  // a scale below 1 counts as 1
        {{800, 400}, 1, {800, 460}},   {{800, 400}, 2, {640, 460}},
        {{0, 3000}, 1, {640, 772}},  // a zero side is left out of the fit
        {{2200, 100}, 1, {1100, 460}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AnnotationWindowController::initialContentSize(c.pixels, c.scale), c.size)
            << c.pixels.width() << "x" << c.pixels.height() << " @" << c.scale;
}

class WindowControllerTest : public EditorTest {
protected:
    WindowControllerTest()
    {
        windows = std::make_unique<AnnotationWindowController>(
            AnnotationWindowController::Services{{tooltip, panel, &recent, scheduler, screens},
                                                 defaults,
                                                 Platform::Pasteboard::general(),
                                                 NebrikAnnotation::PixelBufferPool::shared()});
    }
    ~WindowControllerTest() override { windows.reset(); }

    static QImage white()
    {
        QImage image(400, 300, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        return image;
    }
    // Lets deferred deletes run.
    static void settle()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }

    Platform::FixedScreenList screens{
        {{QStringLiteral("main"), QRectF(0, 0, 1920, 1080), QRectF(0, 0, 1920, 1050), 1}}};
    AnnotationTooltip tooltip{screens, Platform::WindowStack::shared()};
    AnnotationColorPanel panel;
    RecentAnnotationColors recent{defaults, scheduler};
    std::unique_ptr<AnnotationWindowController> windows;
};

TEST_F(WindowControllerTest, FinishHandsBackThePngThenClosesItsWindow)
{
    std::optional<AnnotationResult> result;
    bool windowOpenDuringCallback = false;
    QWidget* window = windows->present(white(), 2, [&](const AnnotationResult& r) {
        result = r;
        windowOpenDuringCallback = windows->windows().size() == 1 && windows->windows().first()->isVisible();
    });
    ASSERT_TRUE(window);
    EXPECT_EQ(window->windowTitle(), NebrikShared::L(QStringLiteral("annotation.window.title")));
    EXPECT_GE(window->width(), 640);
    AnnotationEditorView* view = windows->editorView(window);
    ASSERT_TRUE(view);
    QTest::mouseClick(view->toolbar()->actionButton(AnnotationAction::save), Qt::LeftButton);
    ASSERT_TRUE(result);
    const auto* finished = std::get_if<AnnotationFinished>(&*result);
    ASSERT_TRUE(finished);
    EXPECT_EQ(finished->action, AnnotationAction::save);
    QImage png;
    ASSERT_TRUE(png.loadFromData(finished->png, "PNG"));
    EXPECT_EQ(png.size(), QSize(400, 300));
    EXPECT_TRUE(windowOpenDuringCallback) << "the callback runs before the window closes";
    settle();
    EXPECT_TRUE(windows->windows().isEmpty());
}

TEST_F(WindowControllerTest, EachWindowsResultClosesThatWindow)
{
    QList<QString> results;
    QWidget* first = windows->present(white(), 1, [&](const AnnotationResult& r) {
        results.append(std::holds_alternative<AnnotationCancelled>(r) ? QStringLiteral("first cancelled")
                                                                      : QStringLiteral("first finished"));
    });
    QWidget* second = windows->present(white(), 1, [&](const AnnotationResult& r) {
        results.append(std::holds_alternative<AnnotationCancelled>(r) ? QStringLiteral("second cancelled")
                                                                      : QStringLiteral("second finished"));
    });
    ASSERT_EQ(windows->windows().size(), 2);
    QTest::mouseClick(windows->editorView(first)->toolbar()->cancelButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(results, QList<QString>{QStringLiteral("first cancelled")});
    ASSERT_EQ(windows->windows(), QList<QWidget*>{second}) << "the newer window stays open and working";
    QTest::mouseClick(windows->editorView(second)->toolbar()->actionButton(AnnotationAction::copy), Qt::LeftButton);
    settle();
    EXPECT_EQ(results, (QList<QString>{QStringLiteral("first cancelled"), QStringLiteral("second finished")}));
    EXPECT_TRUE(windows->windows().isEmpty());
}

TEST_F(WindowControllerTest, APictureThatCannotBeMadeKeepsTheWindowAndTheWork)
{
    int results = 0;
    QWidget* window = windows->present(white(), 1, [&](const AnnotationResult&) { ++results; });
    AnnotationEditorView* view = windows->editorView(window);
    int attempts = 0;
    view->flatten = [&]() -> std::optional<QByteArray> {
        ++attempts;
        return std::nullopt;
    };
    QTest::mouseClick(view->toolbar()->actionButton(AnnotationAction::pin), Qt::LeftButton);
    settle();
    EXPECT_EQ(attempts, 1);
    EXPECT_EQ(results, 0) << "no cancellation stands in for the chosen action";
    EXPECT_EQ(windows->windows(), QList<QWidget*>{window});
    EXPECT_TRUE(view->showsRenderFailure());
    // Trying again once the picture can be made hands it on.
    view->flatten = [] { return std::optional<QByteArray>(QByteArrayLiteral("\x89PNG")); };
    QTest::mouseClick(view->toolbar()->actionButton(AnnotationAction::pin), Qt::LeftButton);
    EXPECT_EQ(results, 1);
    EXPECT_FALSE(view->showsRenderFailure());
}

TEST_F(WindowControllerTest, TheCloseButtonHandsNothingBack)
{
    int results = 0;
    QWidget* window = windows->present(white(), 1, [&](const AnnotationResult&) { ++results; });
    window->close();
    settle();
    EXPECT_EQ(results, 0);
    EXPECT_TRUE(windows->windows().isEmpty());
}

}  // namespace

namespace {

TEST_F(WindowControllerTest, WindowKeysFinishWithTheirAction)
{
    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
        std::optional<AnnotationAction> action;
    } cases[] = {
        {Qt::Key_Return, Qt::NoModifier, AnnotationAction::copy},
        {Qt::Key_Enter, Qt::KeypadModifier, AnnotationAction::copy},
        {Qt::Key_S, Qt::ControlModifier, AnnotationAction::save},
        {Qt::Key_P, Qt::ControlModifier, AnnotationAction::pin},
        {Qt::Key_S, Qt::NoModifier, std::nullopt},
        {Qt::Key_Escape, Qt::NoModifier, std::nullopt},
    };
    for (const auto& c : cases) {
        std::optional<AnnotationResult> result;
        QWidget* window = windows->present(white(), 1, [&](const AnnotationResult& r) { result = r; });
        // As the canvas and its field pass on a key they leave unused.
        QKeyEvent press(QEvent::KeyPress, c.key, c.modifiers);
        QApplication::sendEvent(windows->editorView(window), &press);
        if (!c.action) {
            EXPECT_FALSE(result) << c.key;
            window->close();
        } else {
            ASSERT_TRUE(result) << c.key;
            const auto* finished = std::get_if<AnnotationFinished>(&*result);
            ASSERT_TRUE(finished);
            EXPECT_EQ(finished->action, *c.action);
        }
        settle();
    }
}

}  // namespace
