// The presentation toolbar panel and its bar on Qt's offscreen platform with
// fake screens, driven as the grip and the pointer drive them. Geometry in the
// model's y-up points.
#include "NebrikShared/Capture/Annotation/UI/AnnotationTooltip.h"
#include "NebrikShared/Capture/Annotation/UI/BarButton.h"
#include "NebrikShared/Capture/Annotation/UI/BarTooltip.h"
#include "NebrikShared/Presentation/PresentationLayout.h"
#include "NebrikShared/Presentation/PresentationToolbarModel.h"
#include "NebrikShared/Presentation/UI/PresentationToolbar.h"
#include "NebrikShared/Presentation/UI/PresentationToolbarBar.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "Platform/Defaults/UserDefaults.h"
#include "Platform/Geometry/ScreenGeometry.h"
#include "Platform/Geometry/ScreenList.h"
#include "Platform/Windows/WindowStack.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

using namespace NebrikShared;
using Dock = PresentationToolbarDock;
using NebrikAnnotation::RGBAColor;
namespace Layout = PresentationLayout;

namespace {

// What the server sends for a double click: a click, then a press, the double
// click and a release.
void doubleClick(QWidget* widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mousePress(widget, Qt::LeftButton, {}, QPoint(5, 5));
    QMouseEvent twice(QEvent::MouseButtonDblClick, QPointF(5, 5), widget->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &twice);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, QPoint(5, 5));
}

const Platform::ScreenInfo mainScreen{QStringLiteral("main"), QRectF(0, 0, 1440, 900), QRectF(0, 0, 1440, 875), 1};
const Platform::ScreenInfo sideScreen{QStringLiteral("side"), QRectF(1440, 0, 1000, 800), QRectF(1440, 0, 1000, 800),
                                      1};

class PresentationToolbarTest : public ::testing::Test {
protected:
    void show(std::optional<PresentationToolbarDocking> dock = std::nullopt)
    {
        toolbar.onMoved = [this](QPointF origin) {
            told.append(QStringLiteral("moved %1 %2").arg(origin.x()).arg(origin.y()));
        };
        toolbar.onDockChanged = [this](std::optional<PresentationToolbarDocking> d) {
            told.append(d ? QStringLiteral("dock %1 %2").arg(toRaw(d->edge)).arg(d->along)
                          : QStringLiteral("undocked"));
        };
        toolbar.onRightClick = [this](QPointF p) { told.append(QStringLiteral("right %1 %2").arg(p.x()).arg(p.y())); };
        toolbar.show(model, {}, mainScreen, dock);
    }
    // The pointer moves to `to`, and the grip reports the movement.
    void dragTo(QPointF to)
    {
        const QPointF from = screens.pointerLocation();
        screens.setPointer(to);
        toolbar.dragged(QSizeF(to.x() - from.x(), to.y() - from.y()));
    }
    QRectF settled()
    {
        // A dock glides there; the frame it heads for is known at once.
        return toolbar.frame();
    }

    Platform::FixedScreenList screens{{mainScreen, sideScreen}, QPointF(720, 860)};
    AnnotationTooltip tooltip{screens, Platform::WindowStack::shared()};
    Platform::UserDefaults defaults;
    PresentationToolbarModel model;
    PresentationToolbar toolbar{screens, defaults, tooltip, Platform::WindowStack::shared(),
                                [](const Platform::ScreenInfo& s) {
                                    return s.name == QLatin1String("main") ? 1u : 2u;
                                }};
    QStringList told;
};

}  // namespace

TEST_F(PresentationToolbarTest, ShownWithAStoredDockItIsAColumnThere)
{
    show(PresentationToolbarDocking{Dock::left, 0.3});
    EXPECT_TRUE(model.isVertical());
    const QSizeF size = toolbar.barSize();
    EXPECT_GT(size.height(), size.width());
    EXPECT_EQ(settled(), Layout::dockedFrame(Dock::left, size, 0.3, mainScreen.visibleFrame));
    EXPECT_EQ(toolbar.hostScreen()->name, QStringLiteral("main"));
    EXPECT_EQ(toolbar.panel()->windowTitle(), QStringLiteral("presentation toolbar"));
}

TEST_F(PresentationToolbarTest, FloatingItStandsCentredBelowTheTopOrWhereItWasLeft)
{
    show();
    EXPECT_FALSE(model.isVertical());
    const QRectF f = settled();
    EXPECT_GT(f.width(), f.height());
    EXPECT_DOUBLE_EQ(f.center().x(), 720);
    EXPECT_DOUBLE_EQ(f.y() + f.height(), 875 - 12);
    toolbar.close();

    PresentationPreferences::setToolbarRelativeOrigin(QPointF(0, 0), defaults);
    show();
    EXPECT_EQ(settled().topLeft(), QPointF(12, 12));
}

TEST_F(PresentationToolbarTest, ADragNearTheLeftEdgeMakesAColumnThatDocksOnRelease)
{
    show();
    const double rowWidth = toolbar.barSize().width();
    // The drag starts where the first movement is seen.
    dragTo(QPointF(700, 850));
    dragTo(QPointF(100, 600));
    EXPECT_FALSE(model.isVertical()) << "100 points from the left is not near";
    dragTo(QPointF(50, 600));
    ASSERT_TRUE(model.isVertical());
    // The grip stays under the pointer: 12 points below the column's top, centred.
    EXPECT_EQ(settled().center().x(), 50);
    EXPECT_DOUBLE_EQ(settled().y() + settled().height() - 12, 600);
    dragTo(QPointF(150, 600));
    EXPECT_TRUE(model.isVertical()) << "a column keeps to the edge within 160 points";
    dragTo(QPointF(170, 600));
    EXPECT_FALSE(model.isVertical());
    EXPECT_EQ(toolbar.barSize().width(), rowWidth);
    dragTo(QPointF(30, 600));
    ASSERT_TRUE(model.isVertical());
    toolbar.dragEnded();
    EXPECT_EQ(toolbar.dock(), Dock::left);
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].startsWith(QStringLiteral("dock left "))) << told[0].toStdString();
    EXPECT_EQ(settled(),
              Layout::dockedFrame(Dock::left, toolbar.barSize(), toolbar.dockAlong(), mainScreen.visibleFrame));
}

TEST_F(PresentationToolbarTest, AFloatingReleaseOnAnotherScreenIsClampedAndToldAfterTheUndock)
{
    show(PresentationToolbarDocking{Dock::left, 0.5});
    screens.setPointer(settled().topLeft() + QPointF(22, settled().height() - 12));
    // Far into the other screen: a row again, reaching past its right edge.
    dragTo(QPointF(1700, 300));
    dragTo(QPointF(1700, 400));
    EXPECT_FALSE(model.isVertical());
    ASSERT_GT(settled().x() + settled().width(), 2440 - 12);
    toolbar.dragEnded();
    EXPECT_FALSE(toolbar.dock());
    ASSERT_EQ(told.size(), 2);
    EXPECT_EQ(told[0], QStringLiteral("undocked"));
    const QRectF f = settled();
    EXPECT_EQ(told[1], QStringLiteral("moved %1 %2").arg(f.x()).arg(f.y()));
    const QRectF inside = sideScreen.visibleFrame.adjusted(12, 12, -12, -12);
    EXPECT_TRUE(inside.contains(f)) << f.x() << "," << f.y() << " " << f.width() << "x" << f.height();
    EXPECT_EQ(toolbar.hostScreen()->name, QStringLiteral("side"));
}

TEST_F(PresentationToolbarTest, NoMoveOverAScreenThatIsNotAllowed)
{
    toolbar.allowedScreens = [] { return QList<Platform::ScreenInfo>{mainScreen}; };
    show();
    const QRectF before = settled();
    dragTo(QPointF(1800, 400));
    EXPECT_EQ(settled(), before);
    EXPECT_FALSE(model.isVertical());
}

TEST_F(PresentationToolbarTest, ResetUndocksThenTellsTheOrigin)
{
    show(PresentationToolbarDocking{Dock::right, 1});
    toolbar.resetPosition();
    EXPECT_FALSE(model.isVertical());
    ASSERT_EQ(told.size(), 2);
    EXPECT_EQ(told[0], QStringLiteral("undocked"));
    const QRectF f = settled();
    EXPECT_DOUBLE_EQ(f.center().x(), 720);
    EXPECT_DOUBLE_EQ(f.y() + f.height(), 875 - 12);
    EXPECT_EQ(told[1], QStringLiteral("moved %1 %2").arg(f.x()).arg(f.y()));
}

TEST_F(PresentationToolbarTest, ASecondaryClickAnywhereIsToldWithItsPoint)
{
    show();
    const auto rightPress = [](QWidget* widget) {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), widget->mapToGlobal(QPointF(2, 2)), Qt::RightButton,
                          Qt::RightButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &press);
        return Platform::ScreenGeometry::fromQt(widget->mapToGlobal(QPointF(2, 2)));
    };
    // On a control, on the grip, on the container between them.
    for (QWidget* target :
         {static_cast<QWidget*>(toolbar.bar()->undoButton()), static_cast<QWidget*>(toolbar.grip()), toolbar.panel()}) {
        told.clear();
        const QPointF at = rightPress(target);
        EXPECT_EQ(told, QStringList{QStringLiteral("right %1 %2").arg(at.x()).arg(at.y())});
    }
}

TEST_F(PresentationToolbarTest, MovedToAnotherScreenItKeepsItsDockOrItsRelativePlace)
{
    show(PresentationToolbarDocking{Dock::right, 0.25});
    toolbar.move(sideScreen);
    EXPECT_EQ(toolbar.hostScreen()->name, QStringLiteral("side"));
    EXPECT_EQ(settled(), Layout::dockedFrame(Dock::right, toolbar.barSize(), 0.25, sideScreen.visibleFrame));
    toolbar.close();

    PresentationPreferences::setToolbarRelativeOrigin(QPointF(1, 0), defaults);
    show();
    const QSizeF size = settled().size();
    toolbar.move(sideScreen);
    EXPECT_EQ(settled().topLeft(), Layout::toolbarOrigin(QPointF(1, 0), size, sideScreen.visibleFrame));
    EXPECT_TRUE(told.isEmpty()) << "a move is the owner's, not the user's";
}

TEST_F(PresentationToolbarTest, ClosingTwiceIsHarmlessAndTheGripIsThenIdle)
{
    show();
    toolbar.close();
    toolbar.close();
    EXPECT_EQ(toolbar.panel(), nullptr);
    dragTo(QPointF(30, 600));
    toolbar.dragEnded();
    toolbar.resetPosition();
    EXPECT_TRUE(told.isEmpty());
}

class PresentationToolbarBarTest : public ::testing::Test {
protected:
    PresentationToolbarBar& bar()
    {
        if (!m_bar) {
            PresentationToolbarPorts actions;
            actions.selectTool = [this](LiveAnnotationTool t) { told.append(QStringLiteral("tool ") + toRaw(t)); };
            actions.clear = [this] { told.append(QStringLiteral("clear")); };
            actions.undo = [this] { told.append(QStringLiteral("undo")); };
            m_bar = std::make_unique<PresentationToolbarBar>(model, actions, tooltip);
            m_bar->show();
        }
        return *m_bar;
    }

    Platform::FixedScreenList screens{{mainScreen}, QPointF(500, 500)};
    AnnotationTooltip tooltip{screens, Platform::WindowStack::shared()};
    PresentationToolbarModel model;
    QStringList told;
    std::unique_ptr<PresentationToolbarBar> m_bar;
};

TEST_F(PresentationToolbarBarTest, UndoWaitsForInkAndTransientDrawingLooksLikeDrawing)
{
    BarButton* undo = bar().undoButton();
    EXPECT_FALSE(undo->isEnabled());
    QTest::mouseClick(undo, Qt::LeftButton);
    EXPECT_TRUE(told.isEmpty());
    model.setHasInk(true);
    EXPECT_TRUE(undo->isEnabled());
    QTest::mouseClick(undo, Qt::LeftButton);
    EXPECT_EQ(told, QStringList{QStringLiteral("undo")});

    PresentationModePill* pill = bar().modePill();
    EXPECT_EQ(pill->symbol(), QStringLiteral("cursorarrow"));
    EXPECT_EQ(pill->label(), L(QStringLiteral("present.mode.passthrough")));
    model.setMode(PresentationInputMode::annotate);
    const QString drawingLabel = pill->label();
    const QColor drawingFill = pill->fill();
    model.setMode(PresentationInputMode::transient);
    EXPECT_EQ(pill->symbol(), QStringLiteral("pencil.tip"));
    EXPECT_EQ(pill->label(), drawingLabel);
    EXPECT_EQ(pill->label(), L(QStringLiteral("present.mode.annotating")));
    EXPECT_EQ(pill->fill(), drawingFill);
    EXPECT_EQ(pill->fill(), pill->palette().color(QPalette::Highlight));
    EXPECT_EQ(pill->foreground(), QColor(Qt::white));
}

TEST_F(PresentationToolbarBarTest, VerticallyItIsAColumnLaidOutOnce)
{
    PresentationToolbarBar& b = bar();
    const int relayouts = b.relayouts();
    model.setTool(LiveAnnotationTool::arrow);
    model.setColor(RGBAColor::blueColor());
    EXPECT_EQ(b.relayouts(), relayouts) << "other changes update the controls in place";
    EXPECT_TRUE(b.toolButton(LiveAnnotationTool::arrow)->isActive());
    EXPECT_EQ(b.swatches()->selectedIndex(), 3);
    EXPECT_EQ(b.swatches()->rows(), 1);
    EXPECT_TRUE(b.modePill()->showsLabel());

    model.setVertical(true);
    EXPECT_EQ(b.relayouts(), relayouts + 1);
    EXPECT_FALSE(b.modePill()->showsLabel());
    EXPECT_EQ(b.modePill()->sizeHint().width(), 15 + 2 * 7);
    EXPECT_EQ(b.swatches()->rows(), 3);
    const QList<QPointF> c = b.swatches()->centres();
    EXPECT_EQ(c[0].y(), c[1].y());
    EXPECT_EQ(c[2].y() - c[0].y(), 15 + 7);
    EXPECT_EQ(c[1].x() - c[0].x(), 15 + 7);
    for (QWidget* divider : b.dividers())
        EXPECT_EQ(divider->size(), QSize(20, 1));
    EXPECT_EQ(BarTooltip::placement(*b.exitButton()), AnnotationTooltipGeometry::Placement::beside);
    b.adjustSize();
    EXPECT_GT(b.height(), b.width());

    model.setVertical(false);
    EXPECT_EQ(BarTooltip::placement(*b.exitButton()), AnnotationTooltipGeometry::Placement::above);
    for (QWidget* divider : b.dividers())
        EXPECT_EQ(divider->size(), QSize(1, 20));
}

TEST_F(PresentationToolbarBarTest, SwatchesRingOnlyTheExactColourAndTheEraserClearsOnADoubleClick)
{
    PresentationToolbarBar& b = bar();
    model.setColor(RGBAColor::whiteColor().withAlpha(0.99));
    EXPECT_FALSE(b.swatches()->selectedIndex());
    model.setColor(RGBAColor::whiteColor());
    EXPECT_EQ(b.swatches()->selectedIndex(), 4);

    doubleClick(b.toolButton(LiveAnnotationTool::eraser));
    EXPECT_TRUE(told.contains(QStringLiteral("tool eraser")));
    EXPECT_TRUE(told.contains(QStringLiteral("clear")));
    told.clear();
    doubleClick(b.toolButton(LiveAnnotationTool::pen));
    EXPECT_TRUE(told.contains(QStringLiteral("tool pen")));
    EXPECT_FALSE(told.contains(QStringLiteral("clear")));
}

TEST(PresentationToolbarCaptions, KeysInParenthesesInTheProgramsOwnNames)
{
    const QString exit = L(QStringLiteral("present.bar.exit"));
    EXPECT_EQ(PresentationToolbarCaptions::exit(std::nullopt), exit);
    EXPECT_EQ(PresentationToolbarCaptions::exit(QString()), exit);
    EXPECT_EQ(PresentationToolbarCaptions::exit(QStringLiteral("Ctrl+Alt+P")), exit + QStringLiteral(" (Ctrl+Alt+P)"));
    const BuildTarget direct{BuildProduct::stikto, BuildChannel::direct};
    const BuildTarget appStore{BuildProduct::stikto, BuildChannel::appStore};
    EXPECT_TRUE(PresentationToolbarCaptions::effects(direct).endsWith(QStringLiteral("(1–4)")));
    EXPECT_TRUE(PresentationToolbarCaptions::effects(appStore).endsWith(QStringLiteral("(1–3)")));
    EXPECT_TRUE(PresentationToolbarCaptions::undo().endsWith(QStringLiteral("(Ctrl+Z)")));
    EXPECT_TRUE(PresentationToolbarCaptions::snapshot().endsWith(QStringLiteral("(Ctrl+S / Ctrl+Shift+S)")))
        << PresentationToolbarCaptions::snapshot().toStdString();
    for (const QString& caption : {PresentationToolbarCaptions::undo(), PresentationToolbarCaptions::snapshot()})
        EXPECT_FALSE(caption.contains(QChar(0x2318)));
    EXPECT_FALSE(PresentationToolbarCaptions::backdrop().contains(u'('));
    EXPECT_TRUE(PresentationToolbarCaptions::tool(LiveAnnotationTool::pen).contains(QStringLiteral(" (P) · ")));
    EXPECT_TRUE(PresentationToolbarCaptions::tool(LiveAnnotationTool::laser).endsWith(QStringLiteral("(Q)")));
    EXPECT_TRUE(PresentationToolbarCaptions::tool(LiveAnnotationTool::eraser)
                    .endsWith(QStringLiteral(" · ") + L(QStringLiteral("present.bar.eraserHint"))));
}

TEST(PresentationToolbarGrip, EightDotsFourRowsOfTwoOrTwoRowsOfFour)
{
    PresentationToolbarGrip grip(nullptr);
    grip.resize(16, 32);
    const auto layout = [&] {
        QSet<double> xs, ys;
        for (const QRectF& dot : grip.dots()) {
            xs.insert(dot.x());
            ys.insert(dot.y());
            EXPECT_EQ(dot.size(), QSizeF(2.5, 2.5));
        }
        return std::pair{int(ys.size()), int(xs.size())};
    };
    EXPECT_EQ(grip.dots().size(), 8);
    EXPECT_EQ(layout(), (std::pair{4, 2}));
    // Centred: the block's middle is the grip's.
    EXPECT_DOUBLE_EQ(grip.dots().first().center().x() + grip.dots().last().center().x(), 16);
    grip.setVertical(true);
    grip.resize(32, 16);
    EXPECT_EQ(layout(), (std::pair{2, 4}));
    EXPECT_DOUBLE_EQ(grip.dots().first().center().y() + grip.dots().last().center().y(), 16);
}
