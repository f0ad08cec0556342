// The tools' one-letter keys: the table, the tooltip suffix and the lookup.
#include "NebrikAnnotation/AnnotationToolShortcuts.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace NebrikAnnotation;

TEST(AnnotationToolShortcuts, KeysSuffixesAndLookup)
{
    EXPECT_EQ(toolForKey(u'r'), AnnotationTool::rectangle);
    EXPECT_EQ(toolForKey(u'R'), std::nullopt) << "callers lower-case first";
    EXPECT_EQ(toolForKey(u'h'), std::nullopt);
    EXPECT_EQ(shortcutKey(AnnotationTool::highlighter), std::nullopt);
    EXPECT_EQ(shortcutSuffix(AnnotationTool::highlighter), QString());
    EXPECT_EQ(shortcutSuffix(AnnotationTool::rectangle), QStringLiteral(" (R)"));
    EXPECT_EQ(shortcutSuffix(AnnotationTool::stepBadge), QStringLiteral(" (N)"));

    // Every key leads back to its own tool, and no two tools share one.
    const QString expected = QStringLiteral("valrop tnwmbgsc");
    QSet<QChar> seen;
    for (const AnnotationTool tool : Platform::allCases<AnnotationTool>()) {
        const std::optional<QChar> key = shortcutKey(tool);
        const QChar listed = expected.at(qsizetype(tool));
        if (listed == u' ') {
            EXPECT_FALSE(key);
            continue;
        }
        ASSERT_EQ(key, listed) << Platform::toRaw(tool).toStdString();
        EXPECT_EQ(toolForKey(*key), tool);
        EXPECT_FALSE(seen.contains(*key));
        seen.insert(*key);
    }
    EXPECT_EQ(seen.size(), 14);
}
