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
        {"three-letter names", debian, "en", "es", QStringLiteral("eng-spa")},
        {"three-letter names backwards", debian, "es", "en", QStringLiteral("spa-eng")},
        {"two-letter names", debian, "fr", "es", QStringLiteral("fr-es")},
        {"two-letter names backwards", debian, "es", "fr", QStringLiteral("es-fr")},
        {"the plain mode and not its Brazilian variant", debian, "es", "pt", QStringLiteral("es-pt")},
        {"codes with a region or script compare by language", debian, "pt-BR", "es-419", QStringLiteral("pt-es")},
        {"only the variant of a pair is no mode of it", {"spa-eng_US"}, "es", "en", std::nullopt},
        {"a valencian variant is no catalan mode", debian, "es", "ca", std::nullopt},
        {"a three-part tool mode is no pair", {"eco-es-fr", "gl-pt-latin1"}, "es", "fr", std::nullopt},
        {"a pair that is not listed", debian, "en", "de", std::nullopt},
        {"an option-like code matches nothing", debian, "-d/some/folder", "es", std::nullopt},
        {"a path-like code matches nothing", debian, "en", "../../eng-spa", std::nullopt},
        {"apertium's spellings are not our codes", debian, "eng", "spa", std::nullopt},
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

struct PackageCase {
    const char* name;
    QString source;
    QString target;
    std::optional<QString> package;
};

TEST(ApertiumPackages, APairIsInstallableFromThePackageWhoseModesGiveIt)
{
    const QList<PackageCase> cases = {
        {"French to Spanish", "fr", "es", QStringLiteral("apertium-fr-es")},
        {"Spanish to French", "es", "fr", QStringLiteral("apertium-fr-es")},
        {"English to Spanish", "en", "es", QStringLiteral("apertium-eng-spa")},
        {"Spanish to English", "es", "en", QStringLiteral("apertium-eng-spa")},
        {"Spanish to Italian", "es", "it", QStringLiteral("apertium-spa-ita")},
        {"Italian to Spanish", "it", "es", QStringLiteral("apertium-spa-ita")},
        {"Portuguese to Spanish", "pt", "es", QStringLiteral("apertium-es-pt")},
        {"Spanish to Portuguese", "es", "pt", QStringLiteral("apertium-es-pt")},
        {"Russian to Ukrainian", "ru", "uk", QStringLiteral("apertium-rus-ukr")},
        {"English to German", "en", "de", std::nullopt},
        {"English to French", "en", "fr", std::nullopt},
        {"Japanese to English", "ja", "en", std::nullopt},
        {"Chinese to English", "zh-Hans", "en", std::nullopt},
        {"English to Arabic", "en", "ar", std::nullopt},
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
