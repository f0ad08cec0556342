// The settings hover style on the virtual desktop: the real pointer, moved by
// xdotool, brings up the highlight over a hover button and over a plain widget
// carrying the highlight, and takes it away again; a screenshot shows it.
#include "NebrikShared/Shared/Settings/UI/SettingsHoverButton.h"
#include "NebrikShared/Shared/Settings/UI/SettingsHoverHighlight.h"
#include "Platform/Concurrency/Scheduler.h"
#include "TestSupport/TestSupport.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

using namespace NebrikShared;
using TestSupport::waitUntil;

namespace {

void movePointer(QPoint global)
{
    const auto result =
        TestSupport::run("xdotool", {"mousemove", QString::number(global.x()), QString::number(global.y())});
    ASSERT_TRUE(result.finished && result.exitCode == 0) << result.err.toStdString();
}

// A row like the appearance pickers of a settings page: three swatches that
// carry the highlight, and a hover button beside them.
struct PickerRow {
    PickerRow()
    {
        window.setWindowTitle(QStringLiteral("Appearance"));
        QPalette palette = window.palette();
        palette.setColor(QPalette::Window, Qt::white);
        palette.setColor(QPalette::WindowText, Qt::black);
        window.setPalette(palette);
        window.setAutoFillBackground(true);
        auto* row = new QHBoxLayout(&window);
        row->setContentsMargins(24, 24, 24, 24);
        row->setSpacing(10);
        for (const QString& name : {QStringLiteral("System"), QStringLiteral("Light"), QStringLiteral("Dark")}) {
            auto* swatch = new QLabel(name, &window);
            swatch->setAlignment(Qt::AlignCenter);
            swatch->setFixedSize(96, 56);
            row->addWidget(swatch);
            highlights << settingsHoverHighlight(swatch, 8, Platform::Scheduler::shared());
        }
        button =
            new SettingsHoverButton(Platform::Scheduler::shared(), SettingsHoverButtonStyle::settingsHover(8), &window);
        button->setText(QStringLiteral("Reset"));
        button->setFixedSize(72, 28);
        row->addWidget(button);
        window.move(120, 120);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    QPoint centreOf(const QWidget* widget) const { return widget->mapToGlobal(widget->rect().center()); }
    // The highlight colour of a point inside a swatch, as the screen shows it.
    int screenGray(QPoint global) const
    {
        const QImage shot = window.screen()->grabWindow(0, global.x(), global.y(), 1, 1).toImage();
        return shot.isNull() ? -1 : qGray(shot.pixel(0, 0));
    }

    QWidget window;
    QList<SettingsHoverHighlight*> highlights;
    SettingsHoverButton* button = nullptr;
};

bool settledAt(const SettingsHoverHighlight* highlight, qreal opacity)
{
    return qAbs(highlight->highlightOpacity() - opacity) < 0.001;
}

}  // namespace

TEST(SettingsHoverScenario, ThePointerBringsTheHighlightAndTakesItAway)
{
    PickerRow row;
    SettingsHoverHighlight* light = row.highlights[1];
    QWidget* swatch = light->parentWidget();
    // A point of the swatch away from its text.
    const QPoint inside = swatch->mapToGlobal(QPoint(8, swatch->height() / 2));

    movePointer(row.centreOf(swatch));
    ASSERT_TRUE(waitUntil([&] { return settledAt(light, 0.07); }));
    EXPECT_FALSE(row.highlights[0]->isHovered());
    EXPECT_FALSE(row.highlights[2]->isHovered());
    // Black at 7 % over white on the screen.
    EXPECT_TRUE(waitUntil([&] { return qAbs(row.screenGray(inside) - 237) <= 3; })) << row.screenGray(inside);

    // On to the next swatch: the first one fades out, the next one in.
    movePointer(row.centreOf(row.highlights[2]->parentWidget()));
    ASSERT_TRUE(waitUntil([&] { return settledAt(row.highlights[2], 0.07) && settledAt(light, 0); }));
    EXPECT_TRUE(waitUntil([&] { return row.screenGray(inside) == 255; })) << row.screenGray(inside);

    // The hover button answers the same pointer.
    movePointer(row.centreOf(row.button));
    ASSERT_TRUE(waitUntil([&] { return row.button->isHovered() && !row.highlights[2]->isHovered(); }));

    // Off the window: nothing stays highlighted.
    movePointer(QPoint(900, 700));
    EXPECT_TRUE(waitUntil([&] { return !row.button->isHovered() && row.button->highlightOpacity() == 0; }));
}

TEST(SettingsHoverScenario, Screenshot)
{
    PickerRow row;
    SettingsHoverHighlight* dark = row.highlights[2];
    movePointer(row.centreOf(dark->parentWidget()));
    ASSERT_TRUE(waitUntil([&] { return settledAt(dark, 0.07); }));
    const QPoint inside = dark->parentWidget()->mapToGlobal(QPoint(8, 28));
    ASSERT_TRUE(waitUntil([&] { return qAbs(row.screenGray(inside) - 237) <= 3; }));
    EXPECT_FALSE(TestSupport::takeScreenshot(QStringLiteral("settings-hover-highlight")).isEmpty());
}
