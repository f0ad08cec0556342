// The live tools, backdrops and the toolbar model.
#include "NebrikShared/Capture/Annotation/Live/LiveAnnotationTool.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace NebrikShared;
using NebrikAnnotation::AnnotationKindCase;
using NebrikAnnotation::AnnotationTool;
using Tool = LiveAnnotationTool;
namespace T = LiveAnnotationTools;
namespace B = LiveAnnotationBackdrops;

TEST(LiveAnnotationTool, TableOfTools)
{
    struct Row {
        Tool tool;
        char key;
        const char* raw;
        const char* titleKey;
        std::optional<AnnotationTool> engine;
        double width;
        bool recording;
    };
    const Row rows[] = {
        {Tool::pen, 'p', "pen", "annotation.tool.pen", AnnotationTool::freehand, 4, true},
        {Tool::highlighter, 'h', "highlighter", "annotation.tool.highlighter", AnnotationTool::highlighter, 8, false},
        {Tool::arrow, 'a', "arrow", "annotation.tool.arrow", AnnotationTool::arrow, 6, true},
        {Tool::line, 'l', "line", "annotation.tool.line", AnnotationTool::line, 4, false},
        {Tool::rectangle, 'r', "rectangle", "annotation.tool.rectangle", AnnotationTool::rectangle, 4, true},
        {Tool::ellipse, 'o', "ellipse", "annotation.tool.ellipse", AnnotationTool::ellipse, 4, false},
        {Tool::text, 't', "text", "annotation.tool.text", AnnotationTool::text, 4, true},
        {Tool::step, 'n', "step", "annotation.tool.step", AnnotationTool::stepBadge, 4, false},
        {Tool::laser, 'q', "laser", "present.tool.laser", std::nullopt, 4, true},
        {Tool::eraser, 'e', "eraser", "record.bar.eraser", std::nullopt, 4, true},
    };
    ASSERT_EQ(Platform::allCases<Tool>().size(), std::size(rows));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.raw);
        EXPECT_EQ(T::shortcutKey(row.tool), QChar::fromLatin1(row.key));
        EXPECT_EQ(Platform::toRaw(row.tool), QString::fromLatin1(row.raw));
        EXPECT_EQ(T::titleKey(row.tool), QString::fromLatin1(row.titleKey));
        EXPECT_EQ(T::engineTool(row.tool), row.engine);
        EXPECT_EQ(T::createsElement(row.tool), row.engine.has_value());
        EXPECT_EQ(T::defaultLineWidth(row.tool), row.width);
        EXPECT_EQ(T::recordingTools().contains(row.tool), row.recording);
        EXPECT_TRUE(T::presentationTools().contains(row.tool));
    }
    EXPECT_EQ(T::recordingTools(),
              (QList<Tool>{Tool::pen, Tool::arrow, Tool::rectangle, Tool::text, Tool::laser, Tool::eraser}));
}

TEST(LiveAnnotationTool, KeysPickOnlyOfferedTools)
{
    struct Case {
        char key;
        const QList<Tool>& tools;
        std::optional<Tool> expected;
    };
    const QList<Tool> none;
    const Case cases[] = {
        {'q', T::recordingTools(), Tool::laser},
        {'l', T::recordingTools(), std::nullopt},  // the line is not offered while recording
        {'h', T::recordingTools(), std::nullopt},
        {'l', T::presentationTools(), Tool::line},
        {'P', T::presentationTools(), std::nullopt},  // case matters
        {'p', none, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(T::tool(QChar::fromLatin1(c.key), c.tools), c.expected);
    }
}

TEST(LiveAnnotationTool, KindsMapBackToTools)
{
    EXPECT_EQ(T::liveTool(AnnotationKindCase::freehand), Tool::pen);
    EXPECT_EQ(T::liveTool(NebrikAnnotation::AnnotationKind::stepBadge(QStringLiteral("1"))), Tool::step);
    EXPECT_EQ(T::liveTool(NebrikAnnotation::AnnotationKind::text(QStringLiteral("x"))), Tool::text);
    for (AnnotationKindCase kind : {AnnotationKindCase::mosaic, AnnotationKindCase::blur, AnnotationKindCase::magnifier,
                                    AnnotationKindCase::spotlight, AnnotationKindCase::watermark,
                                    AnnotationKindCase::image, AnnotationKindCase::translatedText})
        EXPECT_EQ(T::liveTool(kind), std::nullopt) << Platform::toRaw(kind).toStdString();
}

TEST(LiveAnnotationBackdrop, RawValuesAndCycle)
{
    EXPECT_EQ(Platform::fromRaw<LiveAnnotationBackdrop>(u"dim"), LiveAnnotationBackdrop::dim);
    EXPECT_EQ(Platform::fromRaw<LiveAnnotationBackdrop>(u"Dim"), std::nullopt);
    EXPECT_EQ(Platform::fromRaw<LiveAnnotationBackdrop>(u"whiteboard"), LiveAnnotationBackdrop::whiteboard);

    LiveAnnotationBackdrop backdrop = LiveAnnotationBackdrop::none;
    QList<LiveAnnotationBackdrop> visited;
    for (int i = 0; i < 3; ++i)
        visited.append(backdrop = B::nextInCycle(backdrop));
    EXPECT_EQ(visited,
              (QList<LiveAnnotationBackdrop>{LiveAnnotationBackdrop::whiteboard, LiveAnnotationBackdrop::blackboard,
                                             LiveAnnotationBackdrop::none}));
    EXPECT_EQ(B::nextInCycle(LiveAnnotationBackdrop::dim), LiveAnnotationBackdrop::whiteboard);

    EXPECT_EQ(B::opacity(LiveAnnotationBackdrop::dim), 0.45);
    EXPECT_FALSE(B::isOpaque(LiveAnnotationBackdrop::dim));
    EXPECT_TRUE(B::isOpaque(LiveAnnotationBackdrop::blackboard));
    EXPECT_EQ(B::titleKey(LiveAnnotationBackdrop::whiteboard), QStringLiteral("present.backdrop.whiteboard"));
}

TEST(LiveAnnotationToolbarModel, StartsAtPenRedNoneAndTellsEveryAssignment)
{
    LiveAnnotationToolbarModel model;
    EXPECT_EQ(model.tool(), Tool::pen);
    EXPECT_EQ(model.color(), NebrikAnnotation::RGBAColor::redColor());
    EXPECT_EQ(model.backdrop(), LiveAnnotationBackdrop::none);
    QSignalSpy tools(&model, &LiveAnnotationToolbarModel::toolChanged);
    model.setTool(Tool::pen);
    model.setTool(Tool::laser);
    EXPECT_EQ(tools.count(), 2);
    EXPECT_EQ(LiveAnnotationToolbarModel::palette().size(), 6);
    EXPECT_EQ(LiveAnnotationToolbarModel::palette().last(), NebrikAnnotation::RGBAColor::blackColor());
}
