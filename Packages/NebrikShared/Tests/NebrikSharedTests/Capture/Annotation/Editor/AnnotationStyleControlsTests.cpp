// The style controls' table on its own: each row publishes the value it names,
// keeps its memory where the saved record keeps it, and reaches the elements
// its switch and its reset are meant for.
#include "NebrikShared/Capture/Annotation/Editor/AnnotationStyleControls.h"

#include "Platform/Concurrency/Scheduler.h"
#include "Platform/Defaults/UserDefaults.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

using namespace NebrikAnnotation;
using NebrikShared::AnnotationEditorField;
using NebrikShared::AnnotationStyleState;
using NebrikShared::AnnotationStyleStore;
using NebrikShared::AnnotationToggleControl;
using NebrikShared::AnnotationToolMemory;
namespace Controls = NebrikShared::AnnotationStyleControls;

TEST(StyleControlsTable, EachRowPublishesItsFieldAndIsSavedWhereItsMemoryIs)
{
    Platform::UserDefaults defaults;
    Platform::ManualScheduler scheduler;
    QList<AnnotationEditorField> announced;
    AnnotationStyleState state(defaults, scheduler, true, 0, [&](AnnotationEditorField f) { announced.append(f); });
    using Memory = QHash<AnnotationTool, bool> AnnotationToolMemory::*;
    using Stored = AnnotationStyleStore::SwitchMap AnnotationStyleStore::*;
    const std::pair<Memory, Stored> savedAt[] = {{&AnnotationToolMemory::toolDashed, &AnnotationStyleStore::toolDashed},
                                                 {&AnnotationToolMemory::toolShadow, &AnnotationStyleStore::toolShadow},
                                                 {&AnnotationToolMemory::toolOutline,
                                                  &AnnotationStyleStore::toolOutline},
                                                 {&AnnotationToolMemory::toolFill, &AnnotationStyleStore::toolFill}};
    for (const AnnotationToggleControl* control : Controls::all()) {
        announced.clear();
        (state.*control->publish)(true);
        EXPECT_EQ(announced, QList{control->field});
        const auto saved = std::find_if(std::begin(savedAt), std::end(savedAt),
                                        [&](const auto& row) { return row.first == control->memory; });
        ASSERT_NE(saved, std::end(savedAt));
        EXPECT_TRUE(saved->second == control->stored);
    }
}

TEST(StyleControlsTable, SwitchesAndResetsReachTheirKindsOnly)
{
    struct Case {
        const char* name;
        const AnnotationToggleControl& control;
        QList<AnnotationKindCase> switched;  // the kinds the switch reaches
        QList<AnnotationKindCase> reset;     // the kinds the reset reaches
    };
    using K = AnnotationKindCase;
    const QList<K> every{K::arrow,  K::line, K::rectangle, K::ellipse,   K::freehand,  K::highlighter, K::text,
                         K::mosaic, K::blur, K::magnifier, K::spotlight, K::watermark, K::stepBadge};
    const Case cases[] = {
        {"outline", Controls::outline, {K::arrow, K::line}, {K::arrow, K::line}},
        {"text outline", Controls::textOutline, {K::text, K::stepBadge, K::watermark}, {K::text, K::stepBadge}},
        {"watermark outline", Controls::watermarkOutline, {K::text, K::stepBadge, K::watermark}, {K::watermark}},
        {"effect outline",
         Controls::effectOutline,
         {K::mosaic, K::blur, K::magnifier, K::spotlight},
         {K::mosaic, K::blur, K::magnifier, K::spotlight}},
        {"fill", Controls::fill, {K::rectangle, K::ellipse}, {K::rectangle, K::ellipse}},
        {"dashed", Controls::dashed, every, every},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (K kind : every) {
            EXPECT_EQ(c.control.reaches(AnnotationKind(kind)), c.switched.contains(kind)) << int(kind);
            EXPECT_EQ(c.control.resetReaches(AnnotationKind(kind)), c.reset.contains(kind)) << int(kind);
        }
    }
}

TEST(StyleControlsTable, AResetGivesEachElementItsDefaultAndDropsItsAmounts)
{
    AnnotationElement arrow{QUuid::createUuid(), AnnotationKindCase::arrow, Geometry::segment({0, 0}, {9, 9}), {}};
    arrow.style.outline = false;
    arrow.style.outlineWidth = 7;
    AnnotationElement line = arrow;
    line.kind = AnnotationKind(AnnotationKindCase::line);
    line.style.outline = true;
    Controls::outline.reset(arrow, false);
    Controls::outline.reset(line, true);
    EXPECT_TRUE(arrow.style.outline) << "an arrow is outlined by default";
    EXPECT_FALSE(line.style.outline) << "a line is not";
    EXPECT_FALSE(arrow.style.outlineWidth);

    arrow.style.shadow = true;
    arrow.style.shadowRadius = 9;
    arrow.style.shadowOffset = QSizeF(1, 1);
    Controls::shadow.reset(arrow, Controls::shadow.defaultFor(AnnotationTool::arrow));
    EXPECT_FALSE(arrow.style.shadow);
    EXPECT_FALSE(arrow.style.shadowRadius);
    EXPECT_FALSE(arrow.style.shadowOffset);
    EXPECT_TRUE(Controls::effectShadow.defaultFor(AnnotationTool::magnifier)) << "a magnifier casts a shadow";
}

TEST(StyleRowTable, EachPartHasOneEntryAndOnlyTheTranslatedTextShowsAPartWithoutATool)
{
    using Part = NebrikShared::AnnotationStyleRowPart;
    // A part without an entry would be looked up past the end of the table.
    for (int p = int(Part::color); p <= int(Part::watermark); ++p) {
        const auto entries = Controls::rowParts();
        EXPECT_EQ(std::count_if(entries.begin(), entries.end(), [p](const auto& e) { return int(e.part) == p; }), 1)
            << p;
    }
    EXPECT_TRUE(Controls::shows(Part::color, AnnotationKindCase::translatedText));
    EXPECT_FALSE(Controls::shows(Part::opacity, AnnotationKindCase::translatedText));
    EXPECT_FALSE(Controls::shows(Part::color, AnnotationKindCase::image));
    // Neither the select tool nor the crop tool shows a part.
    for (const auto& e : Controls::rowParts()) {
        EXPECT_FALSE(Controls::shows(e.part, AnnotationTool::select));
        EXPECT_FALSE(Controls::shows(e.part, AnnotationTool::crop));
    }
}

}  // namespace
