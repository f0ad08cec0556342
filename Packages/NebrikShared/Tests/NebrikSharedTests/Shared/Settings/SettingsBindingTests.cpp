// Two-way bindings of settings controls: field bindings write the whole record
// and hear every change of it, a state announces only real changes, and a
// binding that outlives its state is harmless. The semantic colours differ
// between light and dark where a person would see it.
#include "NebrikShared/Shared/Settings/SettingsBinding.h"
#include "NebrikShared/Shared/UI/SemanticColors.h"

#include <QString>
#include <gtest/gtest.h>

using namespace NebrikShared;

namespace {

struct Record {
    bool launchAtLogin = false;
    QString language = "system";
    friend bool operator==(const Record&, const Record&) = default;
};

}  // namespace

TEST(SettingsBinding, FieldBindingsWriteTheRecordAndHearEveryChange)
{
    SettingsState<Record> state;
    QObject context;
    const SettingsBinding<bool> launch = state.binding().field(&Record::launchAtLogin);
    const SettingsBinding<QString> language = state.binding().field(&Record::language);
    int launchHeard = 0;
    launch.observe(&context, [&] { ++launchHeard; });

    launch.setValue(true);
    EXPECT_TRUE(state.value().launchAtLogin);
    EXPECT_EQ(state.value().language, "system") << "the other field is kept";
    language.setValue("de");
    EXPECT_EQ(state.value(), (Record{.launchAtLogin = true, .language = "de"}));
    EXPECT_EQ(launchHeard, 2) << "a field's control hears changes of the whole record";

    launch.setValue(true);
    EXPECT_EQ(launchHeard, 2) << "an equal value announces nothing";
}

TEST(SettingsBinding, MappedBindingsConvertBothWays)
{
    SettingsState<int> percent(50);
    const SettingsBinding<QString> text =
        percent.binding().map<QString>([](const int& p) -> QString { return QString::number(p) + "%"; },
                                       [](const QString& t) { return t.chopped(1).toInt(); });
    EXPECT_EQ(text.value(), "50%");
    text.setValue("90%");
    EXPECT_EQ(percent.value(), 90);
}

TEST(SettingsBinding, ObservationEndsWithTheContextAndBindingsOutliveTheState)
{
    SettingsBinding<int> binding;
    int heard = 0;
    {
        SettingsState<int> state(1);
        binding = state.binding();
        {
            QObject context;
            binding.observe(&context, [&] { ++heard; });
        }
        state.setValue(2);
        EXPECT_EQ(heard, 0);
        EXPECT_EQ(binding.value(), 2);
    }
    EXPECT_EQ(binding.value(), 0);
    binding.setValue(5);
    QObject context;
    EXPECT_FALSE(binding.observe(&context, [] {}));
}

TEST(SemanticColors, FollowLightAndDark)
{
    const SemanticColors light = SemanticColors::of({false, AccentColor::blue});
    const SemanticColors dark = SemanticColors::of({true, AccentColor::blue});
    EXPECT_LT(light.primary().lightness(), 60);
    EXPECT_GT(dark.primary().lightness(), 200);
    EXPECT_NE(light.controlBackground(), dark.controlBackground());
    EXPECT_GT(light.secondary().alphaF(), light.tertiary().alphaF());
    EXPECT_EQ(light.accent, colorFromHex(0x2A99FE));
    EXPECT_NEAR(light.primary(0.1).alphaF(), 0.1, 0.01);
    EXPECT_NEAR(dark.accentAt(0.25).alphaF(), 0.25, 0.01);
    QObject themed;
    setPanelTheme(&themed, {true, AccentColor::amber});
    EXPECT_EQ(semanticColors(&themed), SemanticColors::of({true, AccentColor::amber}));
}
