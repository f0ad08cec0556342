// apertium's mixed pair names read through the code table, and the
// distribution's pair packages: which listed mode serves a pair, and which
// package would give a pair that is not installed.
#include "Platform/Translation/ApertiumModes.h"
#include "Platform/Translation/ApertiumPackages.h"
#include "TestSupport/TestSupport.h"

#include <gtest/gtest.h>

namespace Platform {
using TestSupport::PrintTo;
}

namespace {

using namespace Platform;

struct ModeCase {
    const char* name;
    QStringList modes;
    QString source;
    QString target;
    std::optional<QString> mode;
};

TEST(ApertiumModes, APairIsServedByTheListedModeWhoseHalvesSpellItsLanguages)
{
    const QStringList debian = {"eng-spa", "spa-eng",   "spa-eng_US",       "fr-es",       "es-fr", "es-pt", "es-pt_BR",
                                "pt-es",   "eco-es-fr", "spa-cat_valencia", "gl-pt-latin1"};
    const QList<ModeCase> cases = {
        {.name = "three-letter names",
         .modes = debian,
         .source = "en",
         .target = "es",
         .mode = QStringLiteral("eng-spa")},
        {.name = "three-letter names backwards",
         .modes = debian,
         .source = "es",
         .target = "en",
         .mode = QStringLiteral("spa-eng")},
        {.name = "two-letter names", .modes = debian, .source = "fr", .target = "es", .mode = QStringLiteral("fr-es")},
        {.name = "two-letter names backwards",
         .modes = debian,
         .source = "es",
         .target = "fr",
         .mode = QStringLiteral("es-fr")},
        {.name = "the plain mode and not its Brazilian variant",
         .modes = debian,
         .source = "es",
         .target = "pt",
         .mode = QStringLiteral("es-pt")},
        {.name = "codes with a region or script compare by language",
         .modes = debian,
         .source = "pt-BR",
         .target = "es-419",
         .mode = QStringLiteral("pt-es")},
        {.name = "only the variant of a pair is no mode of it",
         .modes = {"spa-eng_US"},
         .source = "es",
         .target = "en",
         .mode = std::nullopt},
        {.name = "a valencian variant is no catalan mode",
         .modes = debian,
         .source = "es",
         .target = "ca",
         .mode = std::nullopt},
        {.name = "a three-part tool mode is no pair",
         .modes = {"eco-es-fr", "gl-pt-latin1"},
         .source = "es",
         .target = "fr",
         .mode = std::nullopt},
        {.name = "a pair that is not listed", .modes = debian, .source = "en", .target = "de", .mode = std::nullopt},
        {.name = "an option-like code matches nothing",
         .modes = debian,
         .source = "-d/some/folder",
         .target = "es",
         .mode = std::nullopt},
        {.name = "a path-like code matches nothing",
         .modes = debian,
         .source = "en",
         .target = "../../eng-spa",
         .mode = std::nullopt},
        {.name = "apertium's spellings are not our codes",
         .modes = debian,
         .source = "eng",
         .target = "spa",
         .mode = std::nullopt},
    };
    for (const ModeCase& c : cases)
        EXPECT_EQ(ApertiumModes::modeFor(c.modes, c.source, c.target), c.mode) << c.name;
}

TEST(ApertiumModes, ModeNamesTellTheirDirectionInOurCodes)
{
    EXPECT_EQ(ApertiumModes::direction("eng-spa"), (ApertiumModes::Direction{"en", "es"}));
    EXPECT_EQ(ApertiumModes::direction("fr-es"), (ApertiumModes::Direction{"fr", "es"}));
    EXPECT_EQ(ApertiumModes::direction("rus-ukr"), (ApertiumModes::Direction{"ru", "uk"}));
    for (const char* name : {"spa-eng_US", "eco-es-fr", "eng", "", "-", "xx-yy", "eng-spa-"})
        EXPECT_FALSE(ApertiumModes::direction(name)) << name;
    // What may be handed to apertium as its last argument at all.
    for (const char* name : {"eng-spa", "spa-eng_US", "es-pt"})
        EXPECT_TRUE(ApertiumModes::isPlainModeName(name)) << name;
    for (const char* name : {"", "-d", "../eng-spa", "eng spa", "eng-spa;rm", "a/b", "éng-spa"})
        EXPECT_FALSE(ApertiumModes::isPlainModeName(name)) << name;
}

TEST(ApertiumModes, TheTargetsReachedAreTheOfferedOnesSomeInstalledModeTranslatesInto)
{
    const QStringList offered = {"en", "zh-Hans", "es", "fr", "pt-BR", "ca", "de"};
    const struct {
        const char* name;
        QStringList modes;
        QStringList reached;
    } cases[] = {
        {"nothing installed", {}, {}},
        {"one pair, one way", {"eng-spa"}, {"es"}},
        {"both ways, two spellings", {"eng-spa", "spa-eng", "fr-es", "es-pt"}, {"en", "es", "pt-BR"}},
        {"variants and names that are no pair reach nothing",
         {"spa-eng_US", "eng-cat_valencia", "eco-es-fr", "xx-de", "-d"},
         {}},
        {"a language offered by no one is never reached", {"rus-ukr"}, {}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(ApertiumModes::reachableTargets(test.modes, offered), test.reached);
    }
}

struct PackageCase {
    const char* name;
    std::optional<QString> source;
    QString target;
    std::optional<QString> package;
};

TEST(ApertiumPackages, APairIsInstallableFromThePackageWhoseModesGiveIt)
{
    const QList<PackageCase> cases = {
        {.name = "French to Spanish", .source = "fr", .target = "es", .package = QStringLiteral("apertium-fr-es")},
        {.name = "Spanish to French", .source = "es", .target = "fr", .package = QStringLiteral("apertium-fr-es")},
        {.name = "English to Spanish", .source = "en", .target = "es", .package = QStringLiteral("apertium-eng-spa")},
        {.name = "Spanish to English", .source = "es", .target = "en", .package = QStringLiteral("apertium-eng-spa")},
        {.name = "Spanish to Italian", .source = "es", .target = "it", .package = QStringLiteral("apertium-spa-ita")},
        {.name = "Italian to Spanish", .source = "it", .target = "es", .package = QStringLiteral("apertium-spa-ita")},
        {.name = "Portuguese to Spanish", .source = "pt", .target = "es", .package = QStringLiteral("apertium-es-pt")},
        {.name = "Spanish to Portuguese", .source = "es", .target = "pt", .package = QStringLiteral("apertium-es-pt")},
        // apertium-rus-ukr installs but fails as shipped: never offered.
        {.name = "Russian to Ukrainian", .source = "ru", .target = "uk", .package = std::nullopt},
        {.name = "any language to Ukrainian", .source = std::nullopt, .target = "uk", .package = std::nullopt},
        {.name = "any language to French",
         .source = std::nullopt,
         .target = "fr",
         .package = QStringLiteral("apertium-fr-es")},
        {.name = "English to German", .source = "en", .target = "de", .package = std::nullopt},
        {.name = "English to French", .source = "en", .target = "fr", .package = std::nullopt},
        {.name = "Japanese to English", .source = "ja", .target = "en", .package = std::nullopt},
        {.name = "Chinese to English", .source = "zh-Hans", .target = "en", .package = std::nullopt},
        {.name = "English to Arabic", .source = "en", .target = "ar", .package = std::nullopt},
    };
    for (const PackageCase& c : cases)
        EXPECT_EQ(ApertiumPackages::packageFor(c.source, c.target), c.package) << c.name;
}

TEST(ApertiumPackages, EveryPackageGivesBothDirectionsOfItsPairInOurCodes)
{
    for (const ApertiumPackages::Package& package : ApertiumPackages::table()) {
        QList<ApertiumModes::Direction> directions;
        for (const QString& mode : package.modes) {
            if (const auto direction = ApertiumModes::direction(mode))
                directions.append(*direction);
        }
        ASSERT_FALSE(directions.isEmpty()) << package.name.toStdString();
        for (const ApertiumModes::Direction& direction : directions)
            EXPECT_TRUE(directions.contains(ApertiumModes::Direction{direction.target, direction.source}))
                << package.name.toStdString();
    }
}

}  // namespace
