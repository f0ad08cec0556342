// The colour panel: the latest handler only, opaque colours in and out.
#include "NebrikShared/Capture/Annotation/UI/AnnotationColorPanel.h"

#include <QColorDialog>
#include <gtest/gtest.h>

namespace {

using NebrikAnnotation::RGBAColor;
using NebrikShared::AnnotationColorPanel;

TEST(AnnotationColorPanelTest, PicksReachTheLatestHandlerOnlyAndOpaque)
{
    AnnotationColorPanel panel;
    QList<RGBAColor> first, second;
    panel.present(RGBAColor{0.2, 0.4, 0.6, 0.5}, [&](RGBAColor c) { first.append(c); });
    QColorDialog* dialog = panel.dialog();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->isModal());
    EXPECT_FALSE(dialog->testOption(QColorDialog::ShowAlphaChannel));
    EXPECT_TRUE(dialog->testOption(QColorDialog::NoButtons));
    EXPECT_TRUE(dialog->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(dialog->currentColor().alpha(), 255) << "shown opaque";
    EXPECT_EQ(dialog->currentColor().red(), 51);
    EXPECT_TRUE(first.isEmpty()) << "presenting is no pick";

    dialog->setCurrentColor(QColor(255, 0, 0, 128));
    ASSERT_EQ(first.size(), 1);
    EXPECT_EQ(first.at(0), (RGBAColor{1, 0, 0, 1}));

    panel.present(std::nullopt, [&](RGBAColor c) { second.append(c); });
    EXPECT_EQ(panel.dialog(), dialog) << "one panel";
    EXPECT_EQ(dialog->currentColor().red(), 255) << "without a start colour the panel keeps its own";
    dialog->setCurrentColor(QColor(0, 0, 255));
    EXPECT_EQ(first.size(), 1);
    ASSERT_EQ(second.size(), 1);
    EXPECT_EQ(second.at(0), (RGBAColor{0, 0, 1, 1}));
    // Closing keeps the handler: the next pick after reopening goes to it.
    dialog->close();
    EXPECT_FALSE(dialog->isVisible());
}

}  // namespace
