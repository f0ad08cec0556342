// The bar beside a chosen region before a recording starts, driven as a
// person drives it, on Qt's offscreen platform.
#include "NebrikShared/Capture/Annotation/UI/AnnotationTooltip.h"
#include "NebrikShared/Capture/Annotation/UI/BarButton.h"
#include "NebrikShared/Capture/Annotation/UI/BarSplitButton.h"
#include "NebrikShared/Capture/Recording/RecordingArmedModel.h"
#include "NebrikShared/Capture/Recording/UI/CompactToggle.h"
#include "NebrikShared/Capture/Recording/UI/IconValuePicker.h"
#include "NebrikShared/Capture/Recording/UI/RecordingArmedBar.h"
#include "NebrikShared/Capture/Recording/UI/StartRecordingButton.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "Platform/Defaults/UserDefaults.h"
#include "Platform/Geometry/ScreenList.h"
#include "Platform/Windows/WindowStack.h"

#include <QAction>
#include <QApplication>
#include <QEnterEvent>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace NebrikShared;
using Effect = RecordingEffectsController::Effect;

namespace {

void enter(QWidget* widget)
{
    QEnterEvent event(QPointF(5, 5), widget->mapTo(widget->window(), QPointF(5, 5)),
                      widget->mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(widget, &event);
}

class RecordingArmedBarTest : public ::testing::Test {
protected:
    std::unique_ptr<RecordingArmedBar> bar(RecordingArmedBar::Callbacks callbacks = {}, bool composited = true)
    {
        model =
            RecordingArmedModel::create(defaults,
                                        {[this](std::function<void(bool)> done) { pending.append(std::move(done)); },
                                         [] {}, RecordingEffectsController::allCases(),
                                         [composited] { return composited; }});
        auto made = std::make_unique<RecordingArmedBar>(model, tooltip, std::move(callbacks));
        made->show();
        return made;
    }
    // The shown controls of a row by name.
    static QStringList names(const QList<QWidget*>& row)
    {
        QStringList names;
        for (QWidget* control : row)
            if (!control->isHidden())
                names << (control->objectName().isEmpty() ? QStringLiteral("|") : control->objectName());
        return names;
    }
    static QList<QPair<QString, bool>> entries(const IconValuePicker& picker)
    {
        std::unique_ptr<QMenu> menu(picker.buildMenu(nullptr));
        QList<QPair<QString, bool>> entries;
        for (QAction* action : menu->actions())
            entries.append({action->text(), action->isChecked()});
        return entries;
    }

    Platform::FixedScreenList screens{{{QStringLiteral("main"), QRectF(0, 0, 1920, 1080), QRectF(0, 40, 1920, 1040),
                                        1}},
                                      QPointF(500, 500)};
    AnnotationTooltip tooltip{screens, Platform::WindowStack::shared()};
    Platform::UserDefaults defaults;
    std::shared_ptr<RecordingArmedModel> model;
    QList<std::function<void(bool)>> pending;
};

TEST_F(RecordingArmedBarTest, RowsFollowTheFormat)
{
    auto shown = bar({[] {}, [] {}, {}, [] {}});
    EXPECT_EQ(names(shown->firstRow()), (QStringList{"format", "pin", "cancel", "start"}))
        << "no switch-to-screenshot without its callback";
    EXPECT_EQ(names(shown->secondRow()),
              (QStringList{"rate", "scale", "countdown", "|", "cursor", "effect.spotlight", "effect.ripple",
                           "effect.keyDisplay", "effect.dimSpotlight", "camera", "|", "systemAudio", "mic"}));
    EXPECT_EQ(entries(*shown->ratePicker()), (QList<QPair<QString, bool>>{{"24", false}, {"30", true}, {"60", false}}));

    QTest::mouseClick(shown->formatSegment(1), Qt::LeftButton);
    EXPECT_EQ(model->format(), RecordingFormat::gif);
    EXPECT_EQ(defaults.string(RecordingFormats::kDefaultsKey), QStringLiteral("gif"));
    EXPECT_EQ(names(shown->secondRow()),
              (QStringList{"rate", "scale", "countdown", "|", "cursor", "effect.spotlight", "effect.ripple",
                           "effect.keyDisplay", "effect.dimSpotlight", "camera"}));
    EXPECT_EQ(entries(*shown->ratePicker()),
              (QList<QPair<QString, bool>>{
                  {"5", false}, {"10", true}, {"15", false}, {"20", false}, {"25", false}, {"30", false}}));
    EXPECT_EQ(shown->ratePicker()->caption(), L("recording.settings.gifFps"));
    shown->ratePicker()->onSelect(25);
    EXPECT_EQ(model->gifFPS(), 25);
    EXPECT_EQ(model->fps(), 30) << "the GIF rate is its own";

    int switches = 0;
    auto withSwitch = bar({[] {}, [] {}, [&] { ++switches; }, [] {}});
    EXPECT_EQ(names(withSwitch->firstRow()), (QStringList{"format", "pin", "switchToScreenshot", "cancel", "start"}));
    auto* button = withSwitch->findChild<BarButton*>("switchToScreenshot");
    ASSERT_TRUE(button);
    // Keys as this desktop writes them, not as another platform's symbols.
    EXPECT_EQ(button->caption(), L("record.bar.switchScreenshot") + " (Ctrl+R)");
    EXPECT_EQ(withSwitch->findChild<BarButton*>("cancel")->caption(), L("record.bar.cancel") + " (Esc)");
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(switches, 1);
}

TEST_F(RecordingArmedBarTest, PickersShowStoredValuesAsTheyAre)
{
    SettingsStore store(defaults);
    AppSettings settings = store.load();
    settings.recordingFPS = 45;
    settings.recordingScale = 3;
    settings.recordingCountdown = 0;
    store.save(settings);
    auto shown = bar();
    EXPECT_EQ(shown->ratePicker()->text(), "45");
    for (const auto& [title, checked] : entries(*shown->ratePicker()))
        EXPECT_FALSE(checked) << qPrintable(title);
    EXPECT_EQ(shown->scalePicker()->text(), "1x");
    EXPECT_EQ(shown->countdownPicker()->text(), L("recording.settings.countdown.off"));
    shown->scalePicker()->onSelect(2);
    EXPECT_EQ(SettingsStore(defaults).load().recordingScale, 2);
    EXPECT_EQ(shown->scalePicker()->text(), "2x");
    shown->countdownPicker()->onSelect(5);
    EXPECT_EQ(shown->countdownPicker()->text(), "5s");
}

TEST_F(RecordingArmedBarTest, TogglesPinCameraAndStart)
{
    QList<bool> tooltipShownAtStart;
    int starts = 0;
    int menus = 0;
    auto shown = bar({[&] {
                          ++starts;
                          tooltipShownAtStart.append(tooltip.isShown());
                      },
                      [] {},
                      {},
                      [&] { ++menus; }});

    auto* pin = shown->findChild<BarButton*>("pin");
    QTest::mouseClick(pin, Qt::LeftButton);
    EXPECT_TRUE(defaults.boolValue(RecordingArmedModel::pinAfterGIFKey)) << "stored with MP4 selected as well";
    EXPECT_EQ(pin->symbol(), "pin.fill");

    // On at once while the question is open; back off when access is refused.
    QTest::mouseClick(shown->cameraButton()->primaryHalf(), Qt::LeftButton);
    EXPECT_TRUE(shown->cameraButton()->isActive());
    ASSERT_EQ(pending.size(), 1);
    pending.takeFirst()(false);
    EXPECT_FALSE(shown->cameraButton()->isActive());
    QTest::mouseClick(shown->cameraButton()->chevronHalf(), Qt::LeftButton);
    EXPECT_EQ(menus, 1);

    auto* ripple = shown->findChild<CompactToggle*>("effect.ripple");
    QTest::mouseClick(ripple, Qt::LeftButton);
    EXPECT_TRUE(defaults.boolValue("recording.effects.ripple"));
    EXPECT_TRUE(ripple->isOn());
    auto* mic = shown->findChild<CompactToggle*>("mic");
    QTest::mouseClick(mic, Qt::LeftButton);
    EXPECT_EQ(mic->shownSymbol(), "mic.fill");

    enter(shown->startButton());
    ASSERT_TRUE(tooltip.isShown());
    EXPECT_EQ(tooltip.text(), L("record.bar.startHelp"));
    QTest::mouseClick(shown->startButton(), Qt::LeftButton);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(tooltipShownAtStart, QList<bool>{false}) << "the tooltip is hidden before onStart runs";
}

TEST_F(RecordingArmedBarTest, EffectsNotOfferedGetNoToggle)
{
    model = RecordingArmedModel::create(defaults, {[](std::function<void(bool)>) {}, [] {},
                                                   RecordingEffectsController::offered(BuildTarget::zelvarAppStore)});
    RecordingArmedBar shown(model, tooltip, {});
    EXPECT_FALSE(shown.findChild<CompactToggle*>("effect.keyDisplay"));
    EXPECT_TRUE(shown.findChild<CompactToggle*>("effect.dimSpotlight"));
}

TEST_F(RecordingArmedBarTest, WithoutACompositorTheEffectsSayWhyAndStayAsStored)
{
    defaults.set(QStringLiteral("recording.effects.spotlight"), true);
    auto shown = bar({}, false);
    for (const Effect effect : RecordingEffectsController::allCases()) {
        const QString name = RecordingEffectsController::prefKey(effect).section(u'.', 2);
        auto* toggle = shown->findChild<CompactToggle*>("effect." + name);
        ASSERT_TRUE(toggle) << name.toStdString();
        EXPECT_FALSE(toggle->isEnabled());
        EXPECT_EQ(toggle->caption(),
                  L(QStringLiteral("record.effects.unavailable"), RecordingEffectsController::title(effect)));
        EXPECT_TRUE(toggle->caption().startsWith(RecordingEffectsController::title(effect)));
        QTest::mouseClick(toggle, Qt::LeftButton);
    }
    EXPECT_TRUE(defaults.boolValue("recording.effects.spotlight"));
    EXPECT_FALSE(defaults.boolValue("recording.effects.ripple"));
    EXPECT_EQ(shown->findChild<CompactToggle*>("cursor")->isEnabled(), true) << "the rest stays usable";
}

}  // namespace
