// The annotation toolbar's widgets over a real controller, offscreen: the main
// row, the censor button, the refresh in place, the second row and its
// controls.
#include "../AnnotationEditorFixture.h"

#include "NebrikShared/Capture/Annotation/AnnotationTranslationCapability.h"
#include "NebrikShared/Capture/Annotation/RecentAnnotationColors.h"
#include "NebrikShared/Capture/Annotation/UI/AnnotationColorPanel.h"
#include "NebrikShared/Capture/Annotation/UI/AnnotationRecognitionRow.h"
#include "NebrikShared/Capture/Annotation/UI/AnnotationToolbar.h"
#include "NebrikShared/Capture/Annotation/UI/AnnotationTooltip.h"
#include "NebrikShared/Capture/Annotation/UI/BarButton.h"
#include "NebrikShared/Capture/Annotation/UI/BarValueSlider.h"
#include "NebrikShared/Capture/Annotation/UI/ColorSwatchButton.h"
#include "NebrikShared/Capture/Annotation/UI/GlyphControl.h"
#include "NebrikShared/Capture/PictureTranslation/BackdropSampler.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/Translation/TranslationAvailability.h"
#include "Platform/Appearance/SystemColorScheme.h"
#include "Platform/Geometry/ScreenList.h"
#include "Platform/Windows/WindowStack.h"

#include <QApplication>
#include <QColorDialog>
#include <QEnterEvent>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QSlider>
#include <QTest>
#include <QVBoxLayout>

namespace {

using namespace AnnotationEditorTest;
using NebrikShared::AnnotationAction;
using NebrikShared::AnnotationColorPanel;
using NebrikShared::AnnotationRecognitionRun;
using NebrikShared::AnnotationToolbar;
using NebrikShared::AnnotationTooltip;
using NebrikShared::BarButton;
using NebrikShared::BarValueSlider;
using NebrikShared::ColorSwatchButton;
using NebrikShared::GlyphControl;
using NebrikShared::L;
using NebrikShared::RecentAnnotationColors;

class ToolbarTest : public EditorTest {
protected:
    AnnotationToolbar& build(QList<AnnotationElement> elements = {},
                             AnnotationToolbar::Options options = {true, {}, {}})
    {
        AnnotationDocument document = blankDocument();
        document.elements = std::move(elements);
        openDocument(std::move(document), &recent);
        toolbar = std::make_unique<AnnotationToolbar>(
            *editor, AnnotationToolbar::Services{tooltip, panel, &recent, scheduler, screens}, std::move(options));
        return *toolbar;
    }
    // One turn of the event loop: the toolbar refreshes once.
    void turn() { scheduler.advance(0); }
    BarButton* tool(AnnotationTool t) const
    {
        return toolbar->findChild<BarButton*>(QStringLiteral("tool.") + Platform::toRaw(t));
    }
    QList<BarButton*> active() const
    {
        QList<BarButton*> on;
        for (BarButton* b : toolbar->toolButtons())
            if (b->isActive())
                on.append(b);
        return on;
    }

    Platform::FixedScreenList screens{
        {{QStringLiteral("main"), QRectF(0, 0, 1920, 1080), QRectF(0, 0, 1920, 1050), 1}}};
    AnnotationTooltip tooltip{screens, Platform::WindowStack::shared()};
    AnnotationColorPanel panel;
    RecentAnnotationColors recent{defaults, scheduler};
    std::unique_ptr<AnnotationToolbar> toolbar;
};

TEST_F(ToolbarTest, MainRowHasElevenToolsOrTwelveWithCrop)
{
    options.allowsCropTool = false;
    build();
    EXPECT_EQ(toolbar->toolButtons().size(), 11);
    EXPECT_FALSE(tool(AnnotationTool::crop));
    options.allowsCropTool = true;
    build();
    ASSERT_EQ(toolbar->toolButtons().size(), 12);
    EXPECT_EQ(toolbar->toolButtons().last(), tool(AnnotationTool::crop));
    EXPECT_EQ(toolbar->toolButtons().first()->caption(), L(QStringLiteral("annotation.tool.rectangle")) + " (R)");
    EXPECT_EQ(tool(AnnotationTool::text)->textGlyph(), QStringLiteral("T"));
    EXPECT_FALSE(tool(AnnotationTool::blur)) << "blur is reached through the mosaic slot";
    EXPECT_FALSE(tool(AnnotationTool::select));
    EXPECT_FALSE(tool(AnnotationTool::highlighter));
}

TEST_F(ToolbarTest, OneActiveToolFollowsChangesMadeElsewhere)
{
    build();
    editor->setTool(AnnotationTool::rectangle);
    turn();
    ASSERT_EQ(active(), QList<BarButton*>{tool(AnnotationTool::rectangle)});
    // As the keyboard's letter does: the highlight follows on the next turn.
    editor->setTool(AnnotationTool::line);
    turn();
    EXPECT_EQ(active(), QList<BarButton*>{tool(AnnotationTool::line)});
    // A click calls the controller; the button itself keeps nothing.
    QTest::mouseClick(tool(AnnotationTool::spotlight), Qt::LeftButton);
    EXPECT_EQ(editor->tool(), AnnotationTool::spotlight);
    turn();
    EXPECT_EQ(active(), QList<BarButton*>{tool(AnnotationTool::spotlight)});
}

TEST_F(ToolbarTest, CensorButtonShowsBlurWhileBlurIsActive)
{
    build({box(AnnotationKindCase::blur, {10, 10, 50, 50})});
    BarButton* censor = toolbar->censorButton();
    ASSERT_TRUE(censor);
    EXPECT_EQ(censor->symbol(), QStringLiteral("square.grid.3x3.fill"));
    EXPECT_EQ(censor->caption(), L(QStringLiteral("annotation.tool.mosaic")) + " (M)");
    editor->setTool(AnnotationTool::blur);
    turn();
    EXPECT_EQ(censor->symbol(), QStringLiteral("drop.fill"));
    EXPECT_EQ(censor->caption(), L(QStringLiteral("annotation.tool.blur")) + " (M)");
    EXPECT_TRUE(censor->isActive());
    // Its tap selects the blur tool while blur is active (a second tap would reset it).
    editor->setTool(AnnotationTool::select);
    editor->selection().setPrimary(elements().first().id);
    turn();
    EXPECT_EQ(censor->symbol(), QStringLiteral("drop.fill")) << "a selected blur counts";
    QTest::mouseClick(censor, Qt::LeftButton);
    EXPECT_EQ(editor->tool(), AnnotationTool::blur);
    // The kind switch of its row: exactly one of its two buttons is lit.
    turn();
    QList<BarButton*> switches;
    for (BarButton* b : toolbar->secondRowWidget()->findChildren<BarButton*>())
        if (b->symbol() == u"drop.fill" || b->symbol() == u"square.grid.3x3.fill")
            switches.append(b);
    ASSERT_EQ(switches.size(), 2);
    EXPECT_NE(switches[0]->isActive(), switches[1]->isActive());
    QTest::mouseClick(switches[0], Qt::LeftButton);
    EXPECT_EQ(editor->tool(), AnnotationTool::mosaic);
}

TEST_F(ToolbarTest, SeparatorsAndOptionalButtons)
{
    build();
    EXPECT_EQ(toolbar->separators().size(), 1) << "no recognition, translate or switch buttons";
    EXPECT_FALSE(toolbar->recognitionButton());
    EXPECT_FALSE(toolbar->translateButton());
    ASSERT_TRUE(toolbar->actionButton(AnnotationAction::pin));
    EXPECT_EQ(toolbar->actionButton(AnnotationAction::save)->caption(),
              L(QStringLiteral("annotation.save")) + QStringLiteral(" (Ctrl+S)"));

    options.supportsOCR = true;
    build();
    EXPECT_EQ(toolbar->separators().size(), 2);
    ASSERT_TRUE(toolbar->recognitionButton());
    EXPECT_EQ(toolbar->recognitionButton()->caption(), L(QStringLiteral("annotation.ocr")) + " (E)");

    toolbar.reset();
    build({}, AnnotationToolbar::Options{false, {}, [] {}});
    EXPECT_EQ(toolbar->separators().size(), 2) << "a switch button brings the first separator";
    EXPECT_FALSE(toolbar->actionButton(AnnotationAction::pin));
}

TEST_F(ToolbarTest, OutputButtonsCallTheHostOncePerClick)
{
    build();
    QList<AnnotationAction> finished;
    int cancelled = 0;
    toolbar->onFinish = [&](AnnotationAction a) { finished.append(a); };
    toolbar->onCancel = [&] { ++cancelled; };
    QTest::mouseClick(toolbar->actionButton(AnnotationAction::copy), Qt::LeftButton);
    QTest::mouseClick(toolbar->actionButton(AnnotationAction::save), Qt::LeftButton);
    QTest::mouseClick(toolbar->actionButton(AnnotationAction::pin), Qt::LeftButton);
    QTest::mouseClick(toolbar->cancelButton(), Qt::LeftButton);
    EXPECT_EQ(finished,
              (QList<AnnotationAction>{AnnotationAction::copy, AnnotationAction::save, AnnotationAction::pin}));
    EXPECT_EQ(cancelled, 1);
}

TEST_F(ToolbarTest, SecondRowIsRebuiltOnlyWhenItsGroupsChange)
{
    build();
    editor->setTool(AnnotationTool::crop);
    turn();
    EXPECT_FALSE(toolbar->secondRowWidget());
    toolbar->adjustSize();
    EXPECT_EQ(toolbar->height(), 40);

    editor->setTool(AnnotationTool::rectangle);
    turn();
    ASSERT_TRUE(toolbar->secondRowWidget());
    EXPECT_EQ(toolbar->secondRowWidget()->height(), 28);
    toolbar->adjustSize();
    EXPECT_EQ(toolbar->height(), 76);
    const int builds = toolbar->secondRowBuilds();
    QWidget* row = toolbar->secondRowWidget();
    // A drag-rate stream of style changes refreshes in place, once per turn.
    for (int width = 2; width < 30; ++width)
        editor->styleCommands().setLineWidth(width);
    turn();
    EXPECT_EQ(toolbar->secondRowBuilds(), builds);
    EXPECT_EQ(toolbar->secondRowWidget(), row);
    auto* width = row->findChild<BarValueSlider*>(QStringLiteral("widthSlider"));
    ASSERT_TRUE(width);
    EXPECT_EQ(width->readoutText(), QStringLiteral("29"));
    // The ellipse has the same groups: the row stays.
    editor->setTool(AnnotationTool::ellipse);
    turn();
    EXPECT_EQ(toolbar->secondRowBuilds(), builds);
    editor->setTool(AnnotationTool::mosaic);
    turn();
    EXPECT_EQ(toolbar->secondRowBuilds(), builds + 1);
    // The main row is next to the canvas: with the toolbar above it, last.
    editor->setToolbarPlacedAbove(true);
    turn();
    EXPECT_LT(toolbar->secondRowWidget()->y(), toolbar->mainRow()->y());
}

TEST_F(ToolbarTest, ANewSecondRowTakesItsPlaceAtOnceInAShownToolbar)
{
    build();
    toolbar->show();
    QApplication::processEvents();
    for (const AnnotationTool t :
         {AnnotationTool::stepBadge, AnnotationTool::text, AnnotationTool::crop, AnnotationTool::rectangle}) {
        editor->setTool(t);
        turn();
        // Laid out before Qt's own events run, as anything that measures the
        // window at that moment would: the row counts already.
        toolbar->layout()->activate();
        const int height = toolbar->sizeHint().height();
        EXPECT_EQ(height, toolbar->secondRowWidget() ? 76 : 40) << Platform::toRaw(t).toStdString();
        if (toolbar->secondRowWidget()) {
            EXPECT_TRUE(toolbar->secondRowWidget()->isVisible()) << Platform::toRaw(t).toStdString();
        }
        QApplication::processEvents();
        EXPECT_EQ(toolbar->sizeHint().height(), height) << Platform::toRaw(t).toStdString();
    }
}

TEST_F(ToolbarTest, WidthSliderDragFromEightToTwentyIsOneUndoStep)
{
    AnnotationStyle style;
    style.lineWidth = 8;
    build({make(AnnotationKindCase::line, Geometry::segment({10, 10}, {200, 200}), style)});
    editor->setTool(AnnotationTool::select);
    editor->selection().setPrimary(elements().first().id);
    editor->style().show(elements().first());
    turn();
    auto* width = toolbar->secondRowWidget()->findChild<BarValueSlider*>(QStringLiteral("widthSlider"));
    ASSERT_TRUE(width);
    EXPECT_EQ(width->readoutText(), QStringLiteral("8"));
    QSlider* slider = width->slider();
    const auto positionOf = [&](double value) { return int(std::lround((value - 1) / 49 * slider->maximum())); };
    slider->setSliderDown(true);
    for (double value = 9; value <= 20; value += 1) {
        slider->setValue(positionOf(value));
        turn();
        EXPECT_DOUBLE_EQ(elements().first().style.lineWidth, value) << "the element follows the drag";
    }
    slider->setSliderDown(false);
    turn();
    EXPECT_EQ(width->readoutText(), QStringLiteral("20"));
    // One step, holding the width before the drag.
    ASSERT_EQ(editor->history().stack().pastCount(), 1);
    auto stack = editor->history().stack();
    const auto before = stack.undo(AnnotationSnapshot{elements(), std::nullopt});
    ASSERT_TRUE(before);
    EXPECT_DOUBLE_EQ(before->elements.first().style.lineWidth, 8);
    // A double click on the readout resets to the tool's built-in width, as its own step.
    QTest::mouseDClick(width->readoutLabel(), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(elements().first().style.lineWidth, editor->styleCommands().defaultLineWidth());
    EXPECT_EQ(editor->history().stack().pastCount(), 2);
}

TEST_F(ToolbarTest, SwatchAppliesOnTheFirstClickAndOpensThePanelOnTheSecond)
{
    build({make(AnnotationKindCase::rectangle, Geometry::rect({10, 10, 80, 80}))});
    editor->setTool(AnnotationTool::select);
    editor->selection().setPrimary(elements().first().id);
    turn();
    const QList<ColorSwatchButton*> swatches = toolbar->secondRowWidget()->findChildren<ColorSwatchButton*>();
    ASSERT_EQ(swatches.size(), editor->styleCommands().availableColors().size());
    ColorSwatchButton* blue = nullptr;
    for (ColorSwatchButton* s : swatches)
        if (s->color() == RGBAColor::blueColor())
            blue = s;
    ASSERT_TRUE(blue);
    QTest::mouseClick(blue, Qt::LeftButton);
    EXPECT_EQ(editor->style().strokeColor(), RGBAColor::blueColor());
    EXPECT_FALSE(panel.dialog() && panel.dialog()->isVisible()) << "one click opens nothing";
    turn();
    EXPECT_TRUE(blue->isSelected());

    ColorSwatchButton* green = nullptr;
    for (ColorSwatchButton* s : swatches)
        if (s->color() == RGBAColor::greenColor())
            green = s;
    ASSERT_TRUE(green);
    // What X delivers for a double click: press, release, double click, release.
    QTest::mouseClick(green, Qt::LeftButton);
    QTest::mouseDClick(green, Qt::LeftButton);
    EXPECT_EQ(editor->style().strokeColor(), RGBAColor::greenColor()) << "the first click applied";
    ASSERT_TRUE(panel.dialog());
    EXPECT_TRUE(panel.dialog()->isVisible());
    EXPECT_EQ(panel.dialog()->currentColor().rgb(), RGBAColor::greenColor().toQColor().rgb());
    // Picks in the panel change the element live and are noted as recent colours.
    panel.dialog()->setCurrentColor(QColor(10, 200, 220));
    EXPECT_NEAR(elements().first().style.strokeColor.blue, 220 / 255.0, 1e-3);
    scheduler.advance(RecentAnnotationColors::commitDelay);
    ASSERT_EQ(recent.colors().size(), 1);
    turn();
    EXPECT_EQ(toolbar->secondRowWidget()->findChildren<ColorSwatchButton*>().size(), swatches.size() + 1)
        << "the swatches follow the recent colours";
    panel.dialog()->close();
}

TEST_F(ToolbarTest, TogglesCallTheControllerWithTheNegatedFlag)
{
    build();
    editor->setTool(AnnotationTool::rectangle);
    turn();
    const auto toggle = [&](const char* name) {
        return toolbar->secondRowWidget()->findChild<GlyphControl*>(QString::fromLatin1(name));
    };
    GlyphControl* dashed = toggle("dashed");
    GlyphControl* fill = toggle("fill");
    ASSERT_TRUE(dashed && fill);
    EXPECT_FALSE(toggle("outline"));
    EXPECT_EQ(fill->description().symbol, QStringLiteral("square.fill"));
    ASSERT_FALSE(editor->style().dashed());
    QTest::mouseClick(dashed, Qt::LeftButton);
    EXPECT_TRUE(editor->style().dashed());
    turn();
    EXPECT_TRUE(dashed->description().isActive);
    QTest::mouseClick(dashed, Qt::LeftButton, {}, QPoint(5, 5), 1000);
    EXPECT_FALSE(editor->style().dashed());
    // The opacity dial: inactive at full opacity; a click makes the tool half opaque.
    GlyphControl* dial = toggle("opacity");
    ASSERT_TRUE(dial);
    EXPECT_FALSE(dial->description().isActive);
    EXPECT_EQ(dial->interaction().tooltipText(false), L(QStringLiteral("annotation.opacity")));
    QTest::mouseClick(dial, Qt::LeftButton, {}, QPoint(5, 5), 1000);
    turn();
    EXPECT_DOUBLE_EQ(editor->style().elementOpacity(), 0.5);
    EXPECT_TRUE(dial->description().isActive);
    EXPECT_EQ(dial->interaction().tooltipText(false),
              L(QStringLiteral("annotation.opacity")) + QStringLiteral(": 50%"));
    // The ellipse's fill toggle shows the round glyph.
    editor->setTool(AnnotationTool::ellipse);
    turn();
    EXPECT_EQ(toggle("fill")->description().symbol, QStringLiteral("circle.fill"));
}

}  // namespace

namespace {

void mouse(QWidget* widget, QEvent::Type type, QPoint local, Qt::MouseButtons buttons)
{
    const QPointF global = widget->mapToGlobal(QPointF(local));
    QMouseEvent event(type, QPointF(local), global, type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

TEST_F(ToolbarTest, APressThatMovesFourPointsDragsTheToolbarInsteadOfClicking)
{
    build();
    QList<std::pair<QSizeF, bool>> steps;
    int ends = 0;
    toolbar->setOnDrag([&](QSizeF t, bool first) { steps.append({t, first}); }, [&] { ++ends; });
    int finished = 0;
    toolbar->onFinish = [&](AnnotationAction) { ++finished; };
    BarButton* copy = toolbar->actionButton(AnnotationAction::copy);

    // Over a button: 3 points is still a click.
    mouse(copy, QEvent::MouseButtonPress, {10, 10}, Qt::LeftButton);
    mouse(copy, QEvent::MouseMove, {13, 10}, Qt::LeftButton);
    mouse(copy, QEvent::MouseButtonRelease, {13, 10}, Qt::NoButton);
    EXPECT_TRUE(steps.isEmpty());
    EXPECT_EQ(ends, 0);
    EXPECT_EQ(finished, 1);

    // 4 points and on: a drag, reported from the press, isFirst once; no click.
    mouse(copy, QEvent::MouseButtonPress, {10, 10}, Qt::LeftButton);
    mouse(copy, QEvent::MouseMove, {14, 10}, Qt::LeftButton);
    mouse(copy, QEvent::MouseMove, {20, 30}, Qt::LeftButton);
    mouse(copy, QEvent::MouseButtonRelease, {20, 30}, Qt::NoButton);
    ASSERT_EQ(steps.size(), 2);
    EXPECT_EQ(steps[0], (std::pair<QSizeF, bool>{QSizeF(4, 0), true}));
    EXPECT_EQ(steps[1], (std::pair<QSizeF, bool>{QSizeF(10, 20), false}));
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(finished, 1) << "the drag was no click";

    // The next drag starts with isFirst again, from the gap between buttons too.
    steps.clear();
    mouse(toolbar->mainRow(), QEvent::MouseButtonPress, {1, 1}, Qt::LeftButton);
    mouse(toolbar->mainRow(), QEvent::MouseMove, {1, 9}, Qt::LeftButton);
    mouse(toolbar->mainRow(), QEvent::MouseButtonRelease, {1, 9}, Qt::NoButton);
    ASSERT_EQ(steps.size(), 1);
    EXPECT_TRUE(steps[0].second);
    EXPECT_EQ(ends, 2);
}

}  // namespace

namespace {

class ReadyTranslation final : public NebrikShared::AnnotationTranslationCapability {
public:
    explicit ReadyTranslation(int& toggles) : m_toggles(toggles) {}
    QString unavailableReason() const override { return {}; }
    void toggleTranslate() override { ++m_toggles; }

private:
    int& m_toggles;
};

void enter(QWidget* widget)
{
    QEnterEvent event(QPointF(5, 5), widget->mapTo(widget->window(), QPointF(5, 5)),
                      widget->mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(widget, &event);
}

}  // namespace

TEST_F(ToolbarTest, TranslateButtonIsDisabledWithItsReasonUntilACapabilityIsInstalled)
{
    NebrikShared::TranslationAvailability::Testing::setAppleEngineSupported(true);
    options.supportsTranslation = true;
    build();
    BarButton* translate = toolbar->translateButton();
    ASSERT_TRUE(translate);
    const QString reason = L(QStringLiteral("annotation.translate.notInEditor"));
    EXPECT_FALSE(translate->isEnabled());
    EXPECT_EQ(translate->caption(), reason);
    // Disabled, it still says why under the pointer, without a hover fill or a click.
    enter(translate);
    EXPECT_TRUE(tooltip.isShown());
    EXPECT_EQ(tooltip.text(), reason);
    EXPECT_FALSE(translate->isHovering());

    int toggles = 0;
    editor->setTranslationCapability(std::make_unique<ReadyTranslation>(toggles));
    turn();
    EXPECT_TRUE(translate->isEnabled());
    EXPECT_EQ(translate->caption(), L(QStringLiteral("annotation.translate")) + QStringLiteral(" (Shift+T)"));
    QTest::mouseClick(translate, Qt::LeftButton);
    EXPECT_EQ(toggles, 1);
    NebrikShared::TranslationAvailability::Testing::setAppleEngineSupported(std::nullopt);
}

TEST_F(ToolbarTest, RecognitionRowShowsTheStatusAndCopiesAllWithTwoSecondsOfFeedback)
{
    options.supportsOCR = true;
    build();
    int copies = 0;
    bool copyWrites = false;
    editor->recognition().setCopyAllText([&] {
        ++copies;
        return copyWrites;
    });
    toolbar->makeRecognitionRow = [this](QWidget* parent) {
        return new NebrikShared::AnnotationRecognitionRow(*editor, tooltip, scheduler, parent);
    };
    editor->recognition().setOcrMode(true);
    turn();
    auto* row = toolbar->findChild<NebrikShared::AnnotationRecognitionRow*>();
    ASSERT_TRUE(row);
    EXPECT_EQ(row->statusLabel()->text(), L(QStringLiteral("annotation.ocr.running")));
    editor->recognition().setOcrState(AnnotationRecognitionRun::OCRReady{true});
    EXPECT_EQ(row->statusLabel()->text(), L(QStringLiteral("annotation.ocr.hint")));
    EXPECT_EQ(row->copyAllButton()->caption(), L(QStringLiteral("annotation.ocr.copyAll")));

    // A copy that wrote nothing shows nothing.
    QTest::mouseClick(row->copyAllButton(), Qt::LeftButton);
    EXPECT_EQ(copies, 1);
    EXPECT_EQ(row->copyAllButton()->symbol(), QStringLiteral("doc.on.doc"));
    copyWrites = true;
    QTest::mouseClick(row->copyAllButton(), Qt::LeftButton);
    EXPECT_EQ(copies, 2);
    EXPECT_EQ(row->copyAllButton()->symbol(), QStringLiteral("checkmark"));
    EXPECT_EQ(row->copyAllButton()->glyphColor().rgb(), QColor(52, 199, 89).rgb());
    scheduler.advance(1.99);
    EXPECT_TRUE(row->showsCopiedFeedback());
    scheduler.advance(0.01);
    EXPECT_EQ(row->copyAllButton()->symbol(), QStringLiteral("doc.on.doc"));

    // Without the host's command the button does nothing.
    editor->recognition().setCopyAllText(nullptr);
    QTest::mouseClick(row->copyAllButton(), Qt::LeftButton);
    EXPECT_FALSE(row->showsCopiedFeedback());
    // Leaving the mode takes the row away.
    editor->recognition().setOcrMode(false);
    turn();
    EXPECT_FALSE(toolbar->findChild<NebrikShared::AnnotationRecognitionRow*>());
}

namespace {

// What a colour with alpha shows as over an opaque background.
QColor over(const QColor& color, const QColor& background)
{
    const double a = color.alphaF();
    return QColor::fromRgbF(float(color.redF() * a + background.redF() * (1 - a)),
                            float(color.greenF() * a + background.greenF() * (1 - a)),
                            float(color.blueF() * a + background.blueF() * (1 - a)));
}

double contrast(const QColor& a, const QColor& b)
{
    return NebrikShared::BackdropSampler::contrastRatio({a.redF(), a.greenF(), a.blueF(), 1},
                                                        {b.redF(), b.greenF(), b.blueF(), 1});
}

}  // namespace

TEST_F(ToolbarTest, TheBarsOwnTextsTakeTheBarsColoursNotTheApplications)
{
    // A light desktop: the toolbar is made under the light palette, then its
    // host (the sticker editor's bar) gives it the dark bar's colours.
    const QPalette before = QApplication::palette();
    QApplication::setPalette(Platform::SystemColorScheme::palette(Platform::SystemColorScheme::Scheme::light));
    build();
    editor->setTool(AnnotationTool::arrow);
    turn();
    QWidget bar;
    bar.setPalette(Platform::SystemColorScheme::palette(Platform::SystemColorScheme::Scheme::dark));
    auto* layout = new QVBoxLayout(&bar);
    layout->addWidget(toolbar.get());
    const QColor barFill(40, 40, 42);

    auto* width = toolbar->secondRowWidget()->findChild<BarValueSlider*>(QStringLiteral("widthSlider"));
    ASSERT_TRUE(width);
    const QColor readout = over(width->readoutLabel()->palette().color(QPalette::WindowText), barFill);
    EXPECT_GE(contrast(readout, barFill), 4.5) << readout.name().toStdString();
    const QList<QFrame*> separators = toolbar->mainRow()->findChildren<QFrame*>();
    ASSERT_FALSE(separators.isEmpty());
    for (const QFrame* line : separators)
        if (line->frameShape() == QFrame::VLine) {
            EXPECT_GT(line->palette().color(QPalette::WindowText).lightness(), 128);
        }

    // A new second row made while the toolbar sits in its bar follows it too,
    // and so does a move back onto a light host.
    editor->setTool(AnnotationTool::text);
    turn();
    auto* size = toolbar->secondRowWidget()->findChild<BarValueSlider*>(QStringLiteral("fontSizeSlider"));
    ASSERT_TRUE(size);
    EXPECT_GE(contrast(over(size->readoutLabel()->palette().color(QPalette::WindowText), barFill), barFill), 4.5);
    QWidget light;
    light.setPalette(Platform::SystemColorScheme::palette(Platform::SystemColorScheme::Scheme::light));
    toolbar->setParent(&light);
    EXPECT_LT(size->readoutLabel()->palette().color(QPalette::WindowText).lightness(), 128);
    toolbar->setParent(nullptr);
    QApplication::setPalette(before);
}

TEST_F(ToolbarTest, TheSelectedSwatchShowsOnTheDarkBarForEveryColour)
{
    const QColor barFill(40, 40, 42);
    const auto draw = [&](const NebrikAnnotation::RGBAColor& color, bool selected) {
        ColorSwatchButton swatch;
        swatch.setPalette(Platform::SystemColorScheme::palette(Platform::SystemColorScheme::Scheme::dark));
        swatch.setColor(color);
        swatch.setSelected(selected);
        QImage image(swatch.size(), QImage::Format_ARGB32);
        image.fill(barFill);
        swatch.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    };
    for (const NebrikAnnotation::RGBAColor& color :
         {NebrikAnnotation::RGBAColor{1, 0.23, 0.19, 1}, NebrikAnnotation::RGBAColor{1, 0.8, 0, 1},
          NebrikAnnotation::RGBAColor{0.2, 0.78, 0.35, 1}, NebrikAnnotation::RGBAColor{0, 0.48, 1, 1},
          NebrikAnnotation::RGBAColor::whiteColor(), NebrikAnnotation::RGBAColor::blackColor()}) {
        SCOPED_TRACE(color.toQColor().name().toStdString());
        const QImage selected = draw(color, true);
        const QImage plain = draw(color, false);
        // The ring at the top of the swatch stands out from the bar, and a
        // gap of the bar keeps it apart from the dot, whatever the colour.
        EXPECT_GE(contrast(selected.pixelColor(8, 0), barFill), 3.0) << selected.pixelColor(8, 0).name().toStdString();
        EXPECT_LE(contrast(selected.pixelColor(8, 2), barFill), 1.5) << selected.pixelColor(8, 2).name().toStdString();
        EXPECT_NE(selected.pixelColor(8, 0), plain.pixelColor(8, 0));
    }
}
