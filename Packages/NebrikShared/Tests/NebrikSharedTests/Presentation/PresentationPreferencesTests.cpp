// Presentation mode's stored settings: what an empty store reads, how odd or
// out-of-range stored values read, what the writers store, and the effect and
// scope enumerations.
#include "NebrikShared/Presentation/PresentationPreferences.h"
#include "Platform/Defaults/UserDefaults.h"

#include <gtest/gtest.h>

using namespace NebrikShared;
namespace Prefs = PresentationPreferences;
using NebrikAnnotation::RGBAColor;

namespace {
const BuildTarget direct{BuildProduct::stikto, BuildChannel::direct};
const BuildTarget appStore{BuildProduct::stikto, BuildChannel::appStore};
}  // namespace

TEST(PresentationPreferences, AnEmptyStoreReadsTheFallbacks)
{
    Platform::UserDefaults d;
    EXPECT_TRUE(Prefs::startsAnnotating(d));
    EXPECT_EQ(Prefs::scope(d), PresentationScope::currentScreen);
    EXPECT_EQ(Prefs::inkLifetime(d), 0);
    EXPECT_EQ(Prefs::backdrop(d), LiveAnnotationBackdrop::none);
    EXPECT_FALSE(Prefs::magnifierEnabled(d));
    EXPECT_EQ(Prefs::magnifierZoom(d), 2.5);
    EXPECT_EQ(Prefs::spotlightRadius(d), 150);
    for (PresentationEffect effect : allCases<PresentationEffect>())
        EXPECT_FALSE(Prefs::effect(effect, d, direct));
    EXPECT_EQ(Prefs::effectColor(d), RecordingEffectColor::Value::yellow);
    EXPECT_EQ(Prefs::lastTool(d), LiveAnnotationTool::pen);
    EXPECT_EQ(Prefs::lastColor(d), RGBAColor::redColor());
    EXPECT_FALSE(Prefs::toolbarDock(d));
    EXPECT_FALSE(Prefs::toolbarRelativeOrigin(d));
}

TEST(PresentationPreferences, StoredValuesReadClampedOrFallBack)
{
    struct Case {
        const char* key;
        QVariant stored;
        std::function<QVariant(const Platform::UserDefaults&)> read;
        QVariant expected;
    };
    const auto radius = [](const Platform::UserDefaults& d) { return QVariant(Prefs::spotlightRadius(d)); };
    const auto zoom = [](const Platform::UserDefaults& d) { return QVariant(Prefs::magnifierZoom(d)); };
    const auto lifetime = [](const Platform::UserDefaults& d) { return QVariant(Prefs::inkLifetime(d)); };
    const auto tool = [](const Platform::UserDefaults& d) { return QVariant(toRaw(Prefs::lastTool(d))); };
    const auto color = [](const Platform::UserDefaults& d) {
        return QVariant(int(LiveAnnotationToolbarModel::palette().indexOf(Prefs::lastColor(d))));
    };
    const auto scope = [](const Platform::UserDefaults& d) { return QVariant(toRaw(Prefs::scope(d))); };
    const auto backdrop = [](const Platform::UserDefaults& d) { return QVariant(toRaw(Prefs::backdrop(d))); };
    const auto starts = [](const Platform::UserDefaults& d) { return QVariant(Prefs::startsAnnotating(d)); };
    const auto effectColor = [](const Platform::UserDefaults& d) {
        return QVariant(RecordingEffectColor::rawValue(Prefs::effectColor(d)));
    };
    const QList<Case> cases{
        {"presentation.spotlightRadius", 20.0, radius, 60.0},
        {"presentation.spotlightRadius", 1000.0, radius, 400.0},
        {"presentation.spotlightRadius", QStringLiteral("wide"), radius, 60.0},
        {"presentation.magnifierZoom", 1.0, zoom, 1.5},
        {"presentation.magnifierZoom", 10.0, zoom, 6.0},
        {"presentation.magnifierZoom", 3.25, zoom, 3.25},
        {"presentation.magnifierZoom", QStringLiteral("big"), zoom, 1.5},
        {"presentation.inkLifetime", qint64(15), lifetime, 0},
        {"presentation.inkLifetime", qint64(30), lifetime, 30},
        {"presentation.lastTool", QStringLiteral("eraser"), tool, QStringLiteral("pen")},
        {"presentation.lastTool", QStringLiteral("laser"), tool, QStringLiteral("laser")},
        {"presentation.lastTool", QStringLiteral("Pen"), tool, QStringLiteral("pen")},
        {"presentation.lastColor", qint64(6), color, 0},
        {"presentation.lastColor", qint64(-1), color, 0},
        {"presentation.lastColor", QStringLiteral("3"), color, 0},
        {"presentation.lastColor", 2.5, color, 0},
        {"presentation.lastColor", qint64(5), color, 5},
        {"presentation.scope", QStringLiteral("allScreens"), scope, QStringLiteral("allScreens")},
        {"presentation.scope", QStringLiteral("everywhere"), scope, QStringLiteral("currentScreen")},
        {"presentation.backdrop", QStringLiteral("blackboard"), backdrop, QStringLiteral("blackboard")},
        {"presentation.backdrop", QStringLiteral("chalk"), backdrop, QStringLiteral("none")},
        {"presentation.startsAnnotating", false, starts, false},
        {"presentation.effects.color", QStringLiteral("blue"), effectColor, QStringLiteral("blue")},
        {"presentation.effects.color", QStringLiteral("white"), effectColor, QStringLiteral("white")},
        {"presentation.effects.color", QStringLiteral("purple"), effectColor, QStringLiteral("yellow")},
        {"presentation.effects.color", QStringLiteral("Red"), effectColor, QStringLiteral("yellow")},
        {"presentation.effects.color", QString(), effectColor, QStringLiteral("yellow")},
        {"presentation.effects.color", qint64(1), effectColor, QStringLiteral("yellow")},
    };
    for (const Case& c : cases) {
        Platform::UserDefaults d;
        d.set(QString::fromLatin1(c.key), c.stored);
        EXPECT_EQ(c.read(d), c.expected) << c.key << " = " << c.stored.toString().toStdString();
    }
}

TEST(PresentationPreferences, WritersNormaliseBeforeStoring)
{
    Platform::UserDefaults d;
    Prefs::setSpotlightRadius(500, d);
    EXPECT_EQ(d.doubleValue(QStringLiteral("presentation.spotlightRadius")), 400);
    Prefs::setMagnifierZoom(1, d);
    EXPECT_EQ(d.doubleValue(QStringLiteral("presentation.magnifierZoom")), 1.5);
    Prefs::setInkLifetime(15, d);
    EXPECT_EQ(d.object(QStringLiteral("presentation.inkLifetime")), QVariant(qint64(0)));
    Prefs::setInkLifetime(30, d);
    EXPECT_EQ(Prefs::inkLifetime(d), 30);
    Prefs::setScope(PresentationScope::allScreens, d);
    EXPECT_EQ(d.string(QStringLiteral("presentation.scope")), QStringLiteral("allScreens"));
    Prefs::setLastTool(LiveAnnotationTool::highlighter, d);
    EXPECT_EQ(d.string(QStringLiteral("presentation.lastTool")), QStringLiteral("highlighter"));
    Prefs::setToolbarRelativeOrigin(QPointF(-0.5, 1.5), d);
    EXPECT_EQ(Prefs::toolbarRelativeOrigin(d), QPointF(0, 1));
}

TEST(PresentationPreferences, TheEffectColourIsStoredByNameApartFromTheRecordings)
{
    using C = RecordingEffectColor::Value;
    for (C color : RecordingEffectColor::allCases()) {
        Platform::UserDefaults d;
        Prefs::setEffectColor(color, d);
        EXPECT_EQ(d.string(QStringLiteral("presentation.effects.color")), RecordingEffectColor::rawValue(color));
        EXPECT_EQ(Prefs::effectColor(d), color) << RecordingEffectColor::rawValue(color).toStdString();
    }
    // Presentations and recordings each keep their own choice.
    Platform::UserDefaults d;
    RecordingEffectColor::setCurrent(C::blue, d);
    EXPECT_EQ(Prefs::effectColor(d), C::yellow);
    Prefs::setEffectColor(C::green, d);
    EXPECT_EQ(RecordingEffectColor::current(d), C::blue);
}

TEST(PresentationPreferences, OnlyPaletteColoursAreRemembered)
{
    Platform::UserDefaults d;
    Prefs::setLastColor(RGBAColor::blackColor(), d);
    EXPECT_EQ(d.object(QStringLiteral("presentation.lastColor")), QVariant(qint64(5)));
    EXPECT_EQ(Prefs::lastColor(d), RGBAColor::blackColor());
    // Off palette white in one component each: the stored index stays.
    const RGBAColor white = RGBAColor::whiteColor();
    for (const RGBAColor& nearly :
         {RGBAColor{0.99, 1, 1, 1}, RGBAColor{1, 0.99, 1, 1}, RGBAColor{1, 1, 0.99, 1}, white.withAlpha(0.5)}) {
        Prefs::setLastColor(nearly, d);
        EXPECT_EQ(Prefs::lastColor(d), RGBAColor::blackColor());
    }
}

TEST(PresentationPreferences, TheToolbarDockAndOrigin)
{
    Platform::UserDefaults d;
    d.set(QStringLiteral("presentation.toolbar.dock"), QStringLiteral("left"));
    EXPECT_EQ(Prefs::toolbarDock(d), (PresentationToolbarDocking{PresentationToolbarDock::left, 0}));
    d.set(QStringLiteral("presentation.toolbar.dockAlong"), 1.7);
    EXPECT_EQ(Prefs::toolbarDock(d), (PresentationToolbarDocking{PresentationToolbarDock::left, 1}));
    d.set(QStringLiteral("presentation.toolbar.dock"), QStringLiteral("middle"));
    EXPECT_FALSE(Prefs::toolbarDock(d));

    Prefs::setToolbarDock(PresentationToolbarDocking{PresentationToolbarDock::right, -3}, d);
    EXPECT_EQ(d.string(QStringLiteral("presentation.toolbar.dock")), QStringLiteral("right"));
    EXPECT_EQ(d.doubleValue(QStringLiteral("presentation.toolbar.dockAlong")), 0);
    Prefs::setToolbarDock(std::nullopt, d);
    EXPECT_FALSE(d.hasPersistentValue(QStringLiteral("presentation.toolbar.dock")));
    EXPECT_FALSE(d.hasPersistentValue(QStringLiteral("presentation.toolbar.dockAlong")));

    d.set(QStringLiteral("presentation.toolbar.relX"), 0.4);
    EXPECT_FALSE(Prefs::toolbarRelativeOrigin(d));
    d.set(QStringLiteral("presentation.toolbar.relY"), 7.0);
    EXPECT_EQ(Prefs::toolbarRelativeOrigin(d), QPointF(0.4, 1));
}

TEST(PresentationPreferences, EffectsFollowTheBuild)
{
    using E = PresentationEffect;
    EXPECT_EQ(PresentationEffects::offered(direct), (QList<E>{E::cursor, E::spotlight, E::ripple, E::keyDisplay}));
    EXPECT_EQ(PresentationEffects::offered(appStore), (QList<E>{E::cursor, E::spotlight, E::ripple}));

    Platform::UserDefaults d;
    Prefs::setEffect(E::keyDisplay, true, d);
    EXPECT_TRUE(d.boolValue(QStringLiteral("presentation.effects.keyDisplay")));
    EXPECT_TRUE(Prefs::effect(E::keyDisplay, d, direct));
    EXPECT_FALSE(Prefs::effect(E::keyDisplay, d, appStore));

    // The digit comes from the place among all four, the lookup from the offered ones.
    EXPECT_EQ(PresentationEffects::shortcutKey(E::keyDisplay), QChar(u'4'));
    EXPECT_EQ(PresentationEffects::effect(u'4', direct), E::keyDisplay);
    EXPECT_FALSE(PresentationEffects::effect(u'4', appStore));
    EXPECT_EQ(PresentationEffects::effect(u'1', appStore), E::cursor);
    EXPECT_EQ(PresentationEffects::effect(u'3', appStore), E::ripple);
    EXPECT_FALSE(PresentationEffects::effect(u'0', direct));
    EXPECT_EQ(PresentationEffects::prefKey(E::ripple), QStringLiteral("presentation.effects.ripple"));
}

TEST(PresentationPreferences, ScopesToggle)
{
    EXPECT_EQ(PresentationScopes::toggled(PresentationScope::allScreens), PresentationScope::currentScreen);
    EXPECT_EQ(PresentationScopes::toggled(PresentationScope::currentScreen), PresentationScope::allScreens);
    EXPECT_EQ(toRaw(PresentationScope::allScreens), QStringLiteral("allScreens"));
}
