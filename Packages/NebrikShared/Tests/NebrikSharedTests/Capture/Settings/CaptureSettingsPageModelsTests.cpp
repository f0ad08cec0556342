// The rows, picker entries, language selection, device entries and permission
// state behind the capture settings pages.
#include "NebrikShared/Capture/Settings/CaptureSettingsPageModels.h"
#include "NebrikShared/Shared/Localization/Localization.h"

#include <gtest/gtest.h>

using namespace NebrikShared;

namespace {

QStringList rows(std::initializer_list<const char*> names)
{
    QStringList list;
    for (const char* name : names)
        list.append(QString::fromUtf8(name));
    return list;
}

template <typename T>
QList<T> values(const PickerEntries<T>& entries)
{
    QList<T> list;
    for (const auto& entry : entries)
        list.append(entry.first);
    return list;
}

}  // namespace

TEST(CaptureSettingsRows, RowsFollowTheChannelProductAndCardWithoutLeftoverDividers)
{
    struct Case {
        BuildTarget target;
        QStringList screenshot;
        QStringList saveFolder;
        QStringList overlay;
    };
    const QStringList allShots = rows({"elementSnap", "-", "dropShadow", "-", "hintPanel", "-", "autoScroll"});
    const QStringList fullOverlay = rows({"effects", "-", "color", "-", "spotlight", "-", "drawModifier"});
    for (const Case& c : {
             Case{BuildTarget::stiktoDirect, allShots, rows({"saveFolder"}), fullOverlay},
             Case{BuildTarget::stiktoAppStore, rows({"dropShadow", "-", "hintPanel"}), rows({"saveFolder"}),
                  rows({"effects", "-", "color", "-", "spotlight"})},
             Case{BuildTarget::zelvarDirect, allShots, rows({"saveFolder", "-", "libraryLimit"}), fullOverlay},
             Case{BuildTarget::zelvarAppStore, rows({"dropShadow", "-", "hintPanel"}),
                  rows({"saveFolder", "-", "libraryLimit"}), rows({"effects", "-", "color", "-", "spotlight"})},
         }) {
        SCOPED_TRACE(c.target.name().toStdString());
        EXPECT_EQ(CaptureSettingsRows::screenshotGroup(c.target), c.screenshot);
        EXPECT_EQ(CaptureSettingsRows::saveFolderGroup(c.target), c.saveFolder);
        EXPECT_EQ(CaptureSettingsRows::recordingOverlayRows(c.target), c.overlay);
    }
    EXPECT_EQ(CaptureSettingsRows::captureCardGroup(true), rows({"cardEnabled", "-", "corner", "-", "dismiss"}));
    EXPECT_EQ(CaptureSettingsRows::captureCardGroup(false), rows({"cardEnabled"}));
}

TEST(CaptureSettingsPickers, FixedEntriesAndTheirTexts)
{
    namespace P = CaptureSettingsPickers;
    EXPECT_EQ(values(P::delay()), (QList<qint64>{3, 5, 10, 15}));
    EXPECT_EQ(values(P::dismiss()), (QList<qint64>{0, 5, 10, 20, 60}));
    EXPECT_EQ(P::dismiss().first().second, L(QStringLiteral("card.dismiss.never")));
    EXPECT_EQ(P::libraryLimit().first().second, L(QStringLiteral("library.limit.unlimited")));
    EXPECT_EQ(P::libraryLimit()[1].second, LPlural(QStringLiteral("library.limit.count"), 50));
    EXPECT_EQ(values(P::audioMaxLength()), (QList<qint64>{0, 15, 30, 60, 120}));
    EXPECT_EQ(P::audioMaxLength()[2].second, L(QStringLiteral("capture.audio.maxLength.minutes"), 30));
    // Fixed texts, the same in every language.
    EXPECT_EQ(P::fps()[0].second, QStringLiteral("24 fps"));
    EXPECT_EQ(values(P::gifFPS()), (QList<qint64>{5, 10, 15, 20, 25, 30}));
    EXPECT_EQ(P::countdown()[1].second, QStringLiteral("3 s"));
    EXPECT_EQ(P::countdown()[0].second, L(QStringLiteral("capture.rec.countdown.off")));
    EXPECT_EQ(values(P::scale()), (QList<qint64>{2, 1}));
}

TEST(CaptureSettingsPickers, CameraSizeEntriesAddTheStoredCustomSizeOnly)
{
    struct Case {
        qint64 stored;
        QList<qint64> offered;
    };
    for (const Case& c :
         {Case{0, {0, 120, 160, 220}}, Case{160, {0, 120, 160, 220}}, Case{200, {0, 120, 160, 220, 200}},
          Case{-5, {0, 120, 160, 220}}, Case{72, {0, 120, 160, 220, 72}}}) {
        SCOPED_TRACE(c.stored);
        const auto entries = CaptureSettingsPickers::cameraSize(c.stored);
        EXPECT_EQ(values(entries), c.offered);
        if (c.offered.size() == 5) {
            EXPECT_EQ(entries.last().second, L(QStringLiteral("record.camera.size.custom"), int(c.stored)));
        }
    }
    // Once large is chosen, the 200 entry is gone.
    EXPECT_EQ(values(CaptureSettingsPickers::cameraSize(220)).size(), 4);
}

TEST(CaptureSettingsPickers, DrawingKeyDescriptionGainsTheKeyboardNoteUnlessOff)
{
    const QString plain = L(QStringLiteral("shortcuts.annotateModifier.desc"));
    // The key draws while held; no double tap does anything.
    EXPECT_EQ(plain, QStringLiteral("Hold this key during a recording to draw on the screen."));
    EXPECT_EQ(CaptureSettingsPickers::annotateModifierDescription(DoubleTapModifier::off), plain);
    for (const auto modifier : {DoubleTapModifier::command, DoubleTapModifier::option, DoubleTapModifier::control})
        EXPECT_EQ(CaptureSettingsPickers::annotateModifierDescription(modifier),
                  plain + QLatin1Char('\n') + L(QStringLiteral("shortcuts.doubleTapOpen.permission")));
}

TEST(OCRLanguageSelection, StoresInOfferedOrderKeepsTheLastAndSummarises)
{
    const QStringList supported{QStringLiteral("en-US"), QStringLiteral("fr-FR"), QStringLiteral("zh-Hans"),
                                QStringLiteral("de-DE")};
    const auto name = [](const QString& code) -> QString { return QStringLiteral("<") + code + QStringLiteral(">"); };
    EXPECT_FALSE(OCRLanguageSelection::canSwitch(QStringLiteral("en-US")));
    EXPECT_TRUE(OCRLanguageSelection::canSwitch(QStringLiteral("fr-FR")));

    OCRLanguageSelection only(supported, {QStringLiteral("en-US")});
    EXPECT_EQ(only.summary(name), QStringLiteral("<en-US>"));
    EXPECT_EQ(only.toggle(QStringLiteral("en-US"), false), QStringList{QStringLiteral("en-US")});
    // Clicked in any order, stored in the offered order.
    only.toggle(QStringLiteral("de-DE"), true);
    EXPECT_EQ(only.toggle(QStringLiteral("fr-FR"), true),
              (QStringList{QStringLiteral("en-US"), QStringLiteral("fr-FR"), QStringLiteral("de-DE")}));
    EXPECT_EQ(only.summary(name), LPlural(QStringLiteral("ocr.languages.count"), 3));
    EXPECT_EQ(only.toggle(QStringLiteral("de-DE"), false),
              (QStringList{QStringLiteral("en-US"), QStringLiteral("fr-FR")}));
    EXPECT_EQ(only.summary(name), QStringLiteral("<en-US>、<fr-FR>"));

    // A code no longer offered is not shown, dropped at the next store, yet
    // still counts against switching the last one off.
    OCRLanguageSelection stale(supported, {QStringLiteral("ja-JP"), QStringLiteral("fr-FR")});
    EXPECT_EQ(stale.summary(name), QStringLiteral("<fr-FR>"));
    EXPECT_EQ(stale.toggle(QStringLiteral("fr-FR"), false), QStringList{});
    EXPECT_EQ(stale.summary(name), QStringLiteral("—"));
}

TEST(DeviceEntries, DefaultDevicesThenTheUnavailableStoredOne)
{
    const QList<std::pair<QString, QString>> devices{{QStringLiteral("a"), QStringLiteral("Mic")},
                                                     {QStringLiteral("b"), QStringLiteral("Mic")}};
    const auto d = QStringLiteral("Default");
    const auto u = QStringLiteral("Gone");
    EXPECT_EQ(deviceEntries(d, u, devices, std::nullopt),
              (QList<DeviceEntry>{{std::nullopt, d},
                                  {QStringLiteral("a"), QStringLiteral("Mic")},
                                  {QStringLiteral("b"), QStringLiteral("Mic")}}));
    EXPECT_EQ(deviceEntries(d, u, devices, QStringLiteral("b")).size(), 3);
    const auto missing = deviceEntries(d, u, {}, QStringLiteral("B"));
    EXPECT_EQ(missing, (QList<DeviceEntry>{{std::nullopt, d}, {QStringLiteral("B"), u, true}}));
}

TEST(RecordingOptions, SwatchOutlinesAndStoredFormat)
{
    for (const auto color : RecordingEffectColor::allCases())
        EXPECT_DOUBLE_EQ(swatchOutlineOpacity(color), color == RecordingEffectColor::Value::white ? 0.25 : 0.12);
    EXPECT_TRUE(storedFormatIsGIF(QStringLiteral("gif")));
    for (const auto& other : {std::optional<QString>(), std::optional<QString>(QStringLiteral("GIF")),
                              std::optional<QString>(QStringLiteral("mp4"))})
        EXPECT_FALSE(storedFormatIsGIF(other));
}

TEST(PermissionBannerState, FollowsThePermissionEveryTwoSecondsAndOnActivation)
{
    Platform::ManualScheduler clock;
    bool granted = false;
    int changes = 0;
    PermissionBannerState state(clock, [&granted] { return granted; });
    state.onChange = [&changes] { ++changes; };
    state.start();
    EXPECT_FALSE(state.granted());
    granted = true;
    clock.advance(1.9);
    EXPECT_FALSE(state.granted());
    clock.advance(0.2);
    EXPECT_TRUE(state.granted());
    granted = false;
    state.refresh();  // the application became active
    EXPECT_FALSE(state.granted());
    EXPECT_EQ(changes, 2);
    state.stop();
    granted = true;
    clock.advance(10);
    EXPECT_FALSE(state.granted());
}
