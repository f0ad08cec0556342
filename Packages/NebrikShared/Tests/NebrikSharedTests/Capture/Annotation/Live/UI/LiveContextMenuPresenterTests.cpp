// The menu a live canvas shows: tags in menu order, rows as their nodes say,
// the colour strip's geometry and picks, and the tracking flag.
#include "NebrikShared/Capture/Annotation/Live/UI/LiveContextMenuPresenter.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/UI/SymbolImage.h"

#include <QImage>
#include <QPainter>

#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <QWidgetAction>
#include <gtest/gtest.h>

using namespace NebrikShared;
using NebrikAnnotation::RGBAColor;
using Kind = LiveContextMenuAction::Kind;

namespace {

LiveContextMenuContext canvasContext()
{
    LiveContextMenuEnvironment environment;
    environment.tools = LiveAnnotationTools::presentationTools();
    return {LiveContextMenuContext::Canvas{},
            LiveAnnotationTool::pen,
            RGBAColor::redColor(),
            LiveSizePreset::regular,
            true,
            false,
            false,
            environment};
}

// Every action row of the menu and its submenus, in menu order.
QList<QAction*> actionRows(QMenu* menu)
{
    QList<QAction*> rows;
    for (QAction* action : menu->actions()) {
        if (action->menu())
            rows << actionRows(action->menu());
        else if (!action->isSeparator() && !qobject_cast<QWidgetAction*>(action))
            rows << action;
    }
    return rows;
}

}  // namespace

TEST(LiveContextMenuPresenter, TagsCountFromOneInMenuOrderAndChoicesReachTheHandler)
{
    QList<LiveContextMenuAction> chosen;
    LiveContextMenuPresenter presenter([&](const LiveContextMenuAction& action) { chosen << action; });
    QWidget parent;
    QMenu* menu = presenter.menu(LiveContextMenu::nodes(canvasContext()), &parent);
    const QList<QAction*> rows = actionRows(menu);
    ASSERT_EQ(rows.size(), 17);  // clear, ten tools, four sizes, undo, redo
    for (int i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i]->data().toInt(), i + 1);
    EXPECT_TRUE(rows[0]->text().startsWith(L(QStringLiteral("present.menu.clearScreen"))));
    EXPECT_TRUE(rows[1]->isChecked());  // the pen, the current tool
    EXPECT_FALSE(rows[2]->isChecked());
    EXPECT_TRUE(rows[12]->isChecked());   // regular
    EXPECT_FALSE(rows[15]->isEnabled());  // nothing to undo
    EXPECT_TRUE(rows[15]->text().endsWith(QStringLiteral("\tCtrl+Z")));
    EXPECT_FALSE(rows[1]->icon().isNull());  // the pen's symbol

    rows[13]->trigger();  // bold
    presenter.choose(16);
    presenter.choose(99);  // no such tag
    EXPECT_EQ(chosen, (QList<LiveContextMenuAction>{LiveContextMenuAction::ofSize(LiveSizePreset::bold),
                                                    LiveContextMenuAction::of(Kind::undo)}));
}

TEST(LiveContextMenuPresenter, KeysNameTheirCombinations)
{
    struct Case {
        LiveContextMenuKey key;
        std::optional<QKeyCombination> combination;
    };
    const Case cases[] = {
        {{QStringLiteral("z"), Qt::ControlModifier}, QKeyCombination(Qt::ControlModifier, Qt::Key_Z)},
        {{QStringLiteral("]"), Qt::ControlModifier}, QKeyCombination(Qt::ControlModifier, Qt::Key_BracketRight)},
        {{QStringLiteral("3"), {}}, QKeyCombination(Qt::Key_3)},
        {LiveContextMenuKey::deleteKey(), QKeyCombination(Qt::Key_Backspace)},
        {LiveContextMenuKey::escape(), QKeyCombination(Qt::Key_Escape)},
        {{QStringLiteral("zz"), {}}, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LiveContextMenuPresenter::combination(c.key), c.combination) << c.key.key.toStdString();
}

TEST(LiveContextMenuPresenter, TheRootMenuAloneSetsTheTrackingFlag)
{
    LiveContextMenuPresenter presenter([](const LiveContextMenuAction&) {});
    QWidget parent;
    QMenu* menu = presenter.menu(LiveContextMenu::nodes(canvasContext()), &parent);
    EXPECT_FALSE(LiveContextMenuPresenter::isMenuTracking);
    Q_EMIT menu->aboutToShow();
    EXPECT_TRUE(LiveContextMenuPresenter::isMenuTracking);
    QMenu* size = nullptr;
    for (QAction* action : menu->actions())
        if (action->menu())
            size = action->menu();
    ASSERT_TRUE(size);
    Q_EMIT size->aboutToShow();
    Q_EMIT size->aboutToHide();
    EXPECT_TRUE(LiveContextMenuPresenter::isMenuTracking);
    Q_EMIT menu->aboutToHide();
    EXPECT_FALSE(LiveContextMenuPresenter::isMenuTracking);
}

TEST(LiveColorStripView, SwatchesTileTheStripAndAPickReportsTheColour)
{
    LiveColorStripView strip(LiveContextMenu::palette(), RGBAColor::redColor());
    EXPECT_EQ(strip.size(), QSize(162, 26));
    EXPECT_EQ(LiveColorStripView::swatchRect(3, 26), QRectF(86, 6, 14, 14));
    struct Case {
        QPointF point;
        std::optional<int> index;
    };
    const Case cases[] = {
        {{8.9, 13}, std::nullopt},
        {{9, 13}, 0},
        {{32.9, 13}, 0},
        {{33, 13}, 1},  // hit areas touch
        {{152.9, 13}, 5},
        {{153, 13}, std::nullopt},
        {{90, 0}, 3},
        {{90, 26}, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(strip.indexAt(c.point), c.index) << c.point.x() << "," << c.point.y();

    std::optional<RGBAColor> picked;
    strip.onPick = [&](const RGBAColor& color) { picked = color; };
    QTest::mouseClick(&strip, Qt::LeftButton, {}, QPoint(92, 13));
    EXPECT_EQ(picked, RGBAColor::blueColor());
    picked.reset();
    QTest::mouseClick(&strip, Qt::LeftButton, {}, QPoint(2, 13));
    EXPECT_FALSE(picked);

    LiveColorStripView empty({}, RGBAColor::redColor());
    EXPECT_EQ(empty.size(), QSize(28, 26));
    EXPECT_FALSE(empty.indexAt({14, 13}));
}

TEST(LiveContextMenuPresenter, AStripPickClosesTheMenuAndReportsTheColour)
{
    QList<LiveContextMenuAction> chosen;
    LiveContextMenuPresenter presenter([&](const LiveContextMenuAction& action) { chosen << action; });
    QWidget parent;
    QMenu* menu = presenter.menu(LiveContextMenu::nodes(canvasContext()), &parent);
    LiveColorStripView* strip = nullptr;
    for (QAction* action : menu->actions())
        if (auto* widget = qobject_cast<QWidgetAction*>(action))
            strip = dynamic_cast<LiveColorStripView*>(widget->defaultWidget());
    ASSERT_TRUE(strip);
    ASSERT_TRUE(strip->onPick);
    strip->onPick(RGBAColor::blueColor());
    EXPECT_EQ(chosen, QList<LiveContextMenuAction>{LiveContextMenuAction::ofColor(RGBAColor::blueColor())});
}

TEST(LiveContextMenuPresenter, EverySymbolTheLiveMenusNameIsDrawn)
{
    QStringList names{QStringLiteral("camera"), QStringLiteral("rectangle.on.rectangle")};
    for (LiveAnnotationTool tool : LiveAnnotationTools::presentationTools())
        names << LiveAnnotationTools::symbol(tool);
    for (LiveAnnotationBackdrop backdrop : Platform::allCases<LiveAnnotationBackdrop>())
        names << LiveAnnotationBackdrops::symbol(backdrop);
    for (const QString& name : names) {
        ASSERT_TRUE(SymbolImage::isKnown(name)) << name.toStdString();
        QImage image(28, 28, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        SymbolImage::paint(painter, name, QRectF(0, 0, 28, 28), Qt::black);
        painter.end();
        int inked = 0;
        for (int y = 0; y < 28; ++y)
            for (int x = 0; x < 28; ++x)
                inked += qAlpha(image.pixel(x, y)) > 128 ? 1 : 0;
        EXPECT_GT(inked, 20) << name.toStdString();
    }
}
