#include "Platform/Translation/ApertiumPackages.h"

#include "Platform/Translation/ApertiumModes.h"

namespace Platform::ApertiumPackages {

const QList<Package>& table()
{
    // The packages whose two languages are both in the code table, with the
    // contents of their modes folders. apertium-rus-ukr installs, but its
    // tagger crashes inside the pipeline: it is never offered, and the engine
    // reports the failure when it is installed anyway.
    static const QList<Package> packages = {
        {"apertium-eng-spa", {"eng-spa", "spa-eng", "spa-eng_US"}},
        {"apertium-fr-es", {"eco-es-fr", "eco-fr-es", "es-fr", "fr-es"}},
        {"apertium-spa-ita", {"ita-spa", "spa-ita"}},
        {"apertium-es-pt", {"es-pt", "es-pt_BR", "pt-es"}},
        {"apertium-rus-ukr", {"rus-ukr", "ukr-rus"}, false},
        {"apertium-eng-cat",
         {"cat-eng", "cat-eng_US", "eng-cat", "eng-cat_iec2017", "eng-cat_valencia", "eng-cat_valencia_iec2017",
          "eng-cat_valencia_uni", "eng-cat_valencia_uni_iec2017"}},
        {"apertium-spa-cat",
         {"cat-spa", "spa-cat", "spa-cat_iec2017", "spa-cat_valencia", "spa-cat_valencia_iec2017",
          "spa-cat_valencia_uni", "spa-cat_valencia_uni_iec2017"}},
        {"apertium-en-gl", {"en-gl", "gl-en"}},
        {"apertium-es-gl", {"es-gl", "gl-es"}},
        {"apertium-pt-gl", {"gl-pt-latin1", "gl-pt", "pt-gl-latin1", "pt-gl"}},
        {"apertium-por-cat", {"cat-por", "cat-por_BR", "cat-por_PTpre1990", "por-cat", "por-cat_pre2017"}},
        {"apertium-fra-cat", {"cat-fra", "fra-cat", "fra-cat_pre2017"}},
        {"apertium-cat-ita", {"cat-ita", "ita-cat", "ita-cat_pre2017"}},
    };
    return packages;
}

std::optional<QString> packageFor(const std::optional<QString>& source, const QString& target)
{
    for (const Package& package : table()) {
        if (!package.works)
            continue;
        const bool reaches = source ? ApertiumModes::modeFor(package.modes, *source, target).has_value()
                                    : !ApertiumModes::reachableTargets(package.modes, {target}).isEmpty();
        if (reaches)
            return package.name;
    }
    return std::nullopt;
}

}  // namespace Platform::ApertiumPackages
