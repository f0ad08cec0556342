// The saved style defaults across editors, and how often they are written.
#include "AnnotationEditorFixture.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace AnnotationEditorTest {
namespace {

class DefaultsTest : public EditorTest {};

TEST_F(DefaultsTest, ChoicesMadeInOneEditorStartTheNext)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("defaults.json"));
    {
        Platform::UserDefaults file(path);
        AnnotationEditorController e(blankDocument(), AnnotationEditorOptions{}, file, scheduler,
                                     NebrikAnnotation::PixelBufferPool::shared());
        e.setTool(AnnotationTool::rectangle);
        e.adjustments().adjustToolProperty(3);                     // width 11
        e.styleCommands().adjustFillOpacity(-2);                   // fill on at 0.9
        e.styleCommands().amounts().adjustShadowVector({18, 24});  // radius 5, offset (2.25, 3)
        e.styleCommands().setStrokeColor(RGBAColor::blueColor());
        e.setTool(AnnotationTool::mosaic);
        e.styleCommands().setEffectIntensity(30);
        e.setTool(AnnotationTool::spotlight);
        e.styleCommands().setSpotlightVeilOpacity(0.7);
        e.setTool(AnnotationTool::watermark);
        e.styleCommands().setWatermarkOpacity(0.4);
        e.setTool(AnnotationTool::arrow);
        e.styleCommands().setElementOpacity(0.6);
        e.styleCommands().amounts().adjust(AnnotationStyleControls::dashLength, 2);
        // Every write after the first waits for its turn; the editor's end writes the last.
        EXPECT_TRUE(scheduler.pendingCount() > 0);
        const QJsonObject stored = QJsonDocument::fromJson(*file.data(AnnotationStyleStore::defaultsKey)).object();
        EXPECT_EQ(stored.size(), 21);
    }
    Platform::UserDefaults reopened(path);
    const QJsonObject stored = QJsonDocument::fromJson(*reopened.data(AnnotationStyleStore::defaultsKey)).object();
    EXPECT_EQ(stored.size(), 21) << "every key of the record";
    AnnotationEditorController next(blankDocument(), AnnotationEditorOptions{}, reopened, scheduler,
                                    NebrikAnnotation::PixelBufferPool::shared());
    EXPECT_EQ(next.style().strokeColor(), RGBAColor::blueColor());
    EXPECT_EQ(next.style().elementOpacity(), 0.6);
    EXPECT_EQ(next.styleCommands().amounts().effective(AnnotationStyleControls::dashLength), 48);
    EXPECT_EQ(next.style().mosaicBlockSize(), 30);
    EXPECT_EQ(next.style().spotlightVeilOpacity(), 0.7);
    EXPECT_EQ(next.style().watermarkOpacity(), 0.4);
    next.setTool(AnnotationTool::rectangle);
    EXPECT_EQ(next.style().lineWidth(), 11);
    EXPECT_TRUE(next.style().fillEnabled());
    EXPECT_NEAR(next.styleCommands().effectiveFillOpacity(), 0.9, 1e-9);
    EXPECT_TRUE(next.style().shadowEnabled());
    EXPECT_EQ(next.styleCommands().amounts().effective(AnnotationStyleControls::shadowRadius), 5);
}

TEST_F(DefaultsTest, ASliderDragWritesAtMostFourTimesASecond)
{
    AnnotationEditorController& e = open();
    QSignalSpy writes(&defaults, &Platform::UserDefaults::valueChanged);
    // 60 width changes a second for two seconds.
    for (int i = 0; i < 120; ++i) {
        e.styleCommands().setLineWidth(10 + i * 0.1);
        scheduler.advance(1.0 / 60);
    }
    EXPECT_GE(writes.count(), 8);
    EXPECT_LE(writes.count(), 9);
    scheduler.advance(AnnotationEditHistory::runCloseDelay);
    EXPECT_EQ(AnnotationStyleStore::load(defaults).toolWidths.value(QStringLiteral("arrow")), 10 + 119 * 0.1)
        << "the last value reaches the store";
    // A single change after a pause goes out at once.
    scheduler.advance(1);
    const qsizetype before = writes.count();
    e.styleCommands().setLineWidth(3);
    EXPECT_EQ(writes.count(), before + 1);
    // A change waiting for its turn is written when the editor goes.
    e.styleCommands().setLineWidth(4);
    EXPECT_EQ(writes.count(), before + 1);
    editor.reset();
    EXPECT_EQ(AnnotationStyleStore::load(defaults).toolWidths.value(QStringLiteral("arrow")), 4);
}

}  // namespace
}  // namespace AnnotationEditorTest
