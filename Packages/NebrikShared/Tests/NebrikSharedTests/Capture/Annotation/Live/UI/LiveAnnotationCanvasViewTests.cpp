// The live canvas widget with synthetic input: the typing field, the keys it
// takes, and the wheel.
#include "NebrikShared/Capture/Annotation/Live/UI/LiveAnnotationCanvasView.h"

#include "Platform/Concurrency/Scheduler.h"
#include "Platform/Pasteboard/Pasteboard.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

using namespace NebrikShared;
using namespace NebrikAnnotation;

namespace {

class LiveCanvasViewTest : public ::testing::Test {
protected:
    LiveCanvasViewTest()
    {
        host.resize(400, 300);
        canvas = new LiveAnnotationCanvasView(&host, clock, Platform::Pasteboard::general(),
                                              NebrikAnnotation::PixelBufferPool::shared());
        canvas->resize(host.size());
        canvas->logic().drawingEnabled = true;
        canvas->logic().selectionRequiresCommand = true;
    }
    void type(const QString& text)
    {
        for (QChar c : text)
            QTest::keyClick(canvas, c.toLatin1());
    }
    QString label(qsizetype index) const { return *canvas->logic().document().elements[index].kind.string(); }

    Platform::ManualScheduler clock;
    QWidget host;
    LiveAnnotationCanvasView* canvas = nullptr;
};

}  // namespace

TEST_F(LiveCanvasViewTest, KeysReachTheFieldAndReturnCommits)
{
    canvas->logic().tool = LiveAnnotationTool::text;
    QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(50, 50));
    ASSERT_TRUE(canvas->logic().isEditingText());
    type(QStringLiteral("Hi"));
    QTest::keyClick(canvas, Qt::Key_Return, Qt::ShiftModifier);
    type(QStringLiteral("yo"));
    QTest::keyClick(canvas, Qt::Key_Return);
    EXPECT_FALSE(canvas->logic().isEditingText());
    ASSERT_EQ(canvas->logic().document().elements.size(), 1);
    EXPECT_EQ(label(0), QStringLiteral("Hi\nyo"));
}

TEST_F(LiveCanvasViewTest, AnInputMethodsCompositionIsTypedAndAnOpenCompositionCounts)
{
    canvas->logic().tool = LiveAnnotationTool::text;
    EXPECT_FALSE(static_cast<QWidget*>(canvas)->inputMethodQuery(Qt::ImEnabled).toBool());
    QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_TRUE(static_cast<QWidget*>(canvas)->inputMethodQuery(Qt::ImEnabled).toBool());
    QInputMethodEvent compose(QStringLiteral("ni"), {});
    QApplication::sendEvent(canvas, &compose);
    QInputMethodEvent done(QString(), {});
    done.setCommitString(QStringLiteral("\u4f60"));
    QApplication::sendEvent(canvas, &done);
    QInputMethodEvent more(QStringLiteral("hao"), {});
    QApplication::sendEvent(canvas, &more);
    QTest::keyClick(canvas, Qt::Key_Return);
    ASSERT_EQ(canvas->logic().document().elements.size(), 1);
    EXPECT_EQ(label(0), QStringLiteral("\u4f60hao"));
}

TEST_F(LiveCanvasViewTest, PressesWithinTheFieldsFrameKeepTypingAndOthersCommit)
{
    canvas->logic().tool = LiveAnnotationTool::text;
    QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(50, 50));
    type(QStringLiteral("Hi"));
    // Right of the short text but within the field's 200 points.
    QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(200, 60));
    EXPECT_TRUE(canvas->logic().isEditingText());
    type(QStringLiteral("!"));
    QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(300, 250));
    EXPECT_FALSE(canvas->logic().isEditingText());
    ASSERT_EQ(canvas->logic().document().elements.size(), 1);
    EXPECT_EQ(label(0), QStringLiteral("Hi!"));
}

TEST_F(LiveCanvasViewTest, ADoubleClickOnABadgeEditsItsLabel)
{
    canvas->logic().tool = LiveAnnotationTool::step;
    QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(100, 100));
    ASSERT_EQ(canvas->logic().document().elements.size(), 1);
    canvas->logic().tool = LiveAnnotationTool::rectangle;
    QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(100, 100));
    QTest::mouseDClick(canvas, Qt::LeftButton, {}, QPoint(100, 100));
    ASSERT_TRUE(canvas->logic().isEditingText());
    QTest::keyClick(canvas, Qt::Key_Backspace);
    type(QStringLiteral("A"));
    QTest::keyClick(canvas, Qt::Key_Return);
    EXPECT_EQ(label(0), QStringLiteral("A"));
    EXPECT_EQ(canvas->logic().nextStepLabel(), QStringLiteral("B"));
}

TEST_F(LiveCanvasViewTest, WheelNotchesAreLinesAndTrackpadsArePrecise)
{
    const auto wheel = [&](QPoint pixels, QPoint angle, Qt::KeyboardModifiers modifiers = {}) {
        QWheelEvent event(QPointF(200, 150), canvas->mapToGlobal(QPointF(200, 150)), pixels, angle, Qt::NoButton,
                          modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(canvas, &event);
    };
    wheel({}, {0, 120});
    EXPECT_EQ(*canvas->logic().sizes().pendingSize(LiveAnnotationTool::pen), 5);
    wheel({}, {0, -240}, Qt::ShiftModifier);
    EXPECT_EQ(*canvas->logic().sizes().pendingSize(LiveAnnotationTool::pen), 1);
    wheel({0, 30}, {0, 120});  // the pixels win
    EXPECT_DOUBLE_EQ(*canvas->logic().sizes().pendingSize(LiveAnnotationTool::pen), 4);
    canvas->logic().drawingEnabled = false;
    wheel({}, {0, 120});
    EXPECT_DOUBLE_EQ(*canvas->logic().sizes().pendingSize(LiveAnnotationTool::pen), 4);
}
