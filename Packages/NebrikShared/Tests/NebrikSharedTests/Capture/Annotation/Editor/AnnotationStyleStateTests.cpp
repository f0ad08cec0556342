// The editor's style state on its own: what a record loads into, what each
// tool's memory gives back, and when the record is written.
#include "NebrikShared/Capture/Annotation/Editor/AnnotationStyleState.h"

#include "Platform/Concurrency/Scheduler.h"
#include "Platform/Defaults/UserDefaults.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

using NebrikAnnotation::AnnotationTool;
using NebrikAnnotation::RGBAColor;
using NebrikShared::AnnotationEditorField;
using NebrikShared::AnnotationStyleState;
using NebrikShared::AnnotationStyleStore;

class StyleStatePartTest : public ::testing::Test {
protected:
    std::unique_ptr<AnnotationStyleState> make(bool persists = true, double interval = 0.25)
    {
        return std::make_unique<AnnotationStyleState>(defaults, scheduler, persists, interval,
                                                      [this](AnnotationEditorField f) { announced.append(f); });
    }

    Platform::UserDefaults defaults;
    Platform::ManualScheduler scheduler;
    QList<AnnotationEditorField> announced;
};

TEST_F(StyleStatePartTest, EveryRememberedValueComesBackFromTheSavedRecord)
{
    auto state = make();
    state->load(AnnotationStyleStore::defaults(), AnnotationTool::arrow);
    state->setStrokeColor(RGBAColor::blueColor());
    state->memory.toolWidths.insert(AnnotationTool::line, 3);
    state->memory.toolDashed.insert(AnnotationTool::line, true);
    state->memory.toolShadow.insert(AnnotationTool::rectangle, true);
    state->memory.toolOutline.insert(AnnotationTool::arrow, false);
    state->memory.toolFill.insert(AnnotationTool::ellipse, true);
    state->memory.toolOutlineWidth.insert(AnnotationTool::text, 5);
    state->memory.toolShadowRadius.insert(AnnotationTool::arrow, 7);
    state->memory.toolShadowOffset.insert(AnnotationTool::arrow, QSizeF(2, -4));
    state->memory.toolDashLength.insert(AnnotationTool::line, 11);
    state->memory.toolOpacity.insert(AnnotationTool::line, 0.5);
    state->memory.toolFillOpacity.insert(AnnotationTool::ellipse, 0.3);
    state->setTextFontSize(55);
    state->setWatermarkAngle(10);
    state->setSpotlightVeilOpacity(0.7);
    state->persist(AnnotationTool::arrow);

    auto loaded = make();
    loaded->load(AnnotationStyleStore::load(defaults), AnnotationTool::line);
    EXPECT_EQ(loaded->strokeColor(), RGBAColor::blueColor());
    EXPECT_EQ(loaded->memory.toolWidths, state->memory.toolWidths);
    EXPECT_EQ(loaded->memory.toolDashed, state->memory.toolDashed);
    EXPECT_EQ(loaded->memory.toolShadow, state->memory.toolShadow);
    EXPECT_EQ(loaded->memory.toolOutline, state->memory.toolOutline);
    EXPECT_EQ(loaded->memory.toolFill, state->memory.toolFill);
    EXPECT_EQ(loaded->memory.toolOutlineWidth, state->memory.toolOutlineWidth);
    EXPECT_EQ(loaded->memory.toolShadowRadius, state->memory.toolShadowRadius);
    EXPECT_EQ(loaded->memory.toolShadowOffset, state->memory.toolShadowOffset);
    EXPECT_EQ(loaded->memory.toolDashLength, state->memory.toolDashLength);
    EXPECT_EQ(loaded->memory.toolOpacity, state->memory.toolOpacity);
    EXPECT_EQ(loaded->memory.toolFillOpacity, state->memory.toolFillOpacity);
    EXPECT_EQ(loaded->textFontSize(), 55);
    EXPECT_EQ(loaded->watermarkAngle(), 10);
    EXPECT_EQ(loaded->spotlightVeilOpacity(), 0.7);
    // The line's own memory shows: its width, dash and opacity.
    EXPECT_EQ(loaded->lineWidth(), 3);
    EXPECT_TRUE(loaded->dashed());
    EXPECT_EQ(loaded->elementOpacity(), 0.5);
}

TEST_F(StyleStatePartTest, TogglesComeFromTheToolsMemoryElseItsDefaults)
{
    auto state = make();
    state->memory.toolShadow.insert(AnnotationTool::arrow, true);
    state->refreshToggles(AnnotationTool::arrow);
    EXPECT_TRUE(state->shadowEnabled());
    EXPECT_TRUE(state->outlineEnabled()) << "an arrow is outlined by default";
    state->refreshToggles(AnnotationTool::magnifier);
    EXPECT_TRUE(state->shadowEnabled()) << "a magnifier casts a shadow by default";
    state->refreshToggles(AnnotationTool::line);
    EXPECT_FALSE(state->shadowEnabled());
    EXPECT_FALSE(state->outlineEnabled());
    EXPECT_EQ(announced.count(AnnotationEditorField::elementOpacity), 3);
}

TEST_F(StyleStatePartTest, TheSharedColourIsSavedAlsoWhileAToolWithItsOwnShows)
{
    auto state = make();
    state->setStrokeColor(RGBAColor::greenColor());
    EXPECT_EQ(state->persistableSharedColor(AnnotationTool::rectangle), RGBAColor::greenColor());
    state->memory.toolColors.insert(AnnotationTool::arrow, RGBAColor::blueColor());
    EXPECT_EQ(state->persistableSharedColor(AnnotationTool::stepBadge), RGBAColor::blueColor());
}

TEST_F(StyleStatePartTest, WritesAreSpacedByTheIntervalAndNeverRepeated)
{
    auto state = make(true, 0.25);
    QSignalSpy writes(&defaults, &Platform::UserDefaults::valueChanged);
    state->setLineWidth(3);
    state->memory.toolWidths.insert(AnnotationTool::arrow, 3);
    state->persist(AnnotationTool::arrow);
    EXPECT_EQ(writes.count(), 1) << "the first write goes out at once";
    for (int width = 4; width < 10; ++width) {
        state->memory.toolWidths.insert(AnnotationTool::arrow, width);
        state->persist(AnnotationTool::arrow);
    }
    EXPECT_EQ(writes.count(), 1);
    scheduler.advance(0.25);
    EXPECT_EQ(writes.count(), 2) << "the last record of the burst, once";
    state->persist(AnnotationTool::arrow);
    state->flush();
    EXPECT_EQ(writes.count(), 2) << "the same record is not written again";
    EXPECT_EQ(AnnotationStyleStore::load(defaults).toolWidths.value(QStringLiteral("arrow")), 9);
}

TEST_F(StyleStatePartTest, NothingIsWrittenWithoutPersistenceOrWhileLoading)
{
    auto state = make(false);
    QSignalSpy writes(&defaults, &Platform::UserDefaults::valueChanged);
    state->setTextFontSize(80);
    state->persist(AnnotationTool::text);
    state->flush();
    EXPECT_EQ(writes.count(), 0);
    auto saving = make(true);
    saving->load(AnnotationStyleStore::defaults(), AnnotationTool::arrow);
    EXPECT_EQ(writes.count(), 0) << "loading is no change to save";
}

}  // namespace
