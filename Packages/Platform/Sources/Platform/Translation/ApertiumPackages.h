#pragma once
// The distribution's (Debian 12) apertium pair packages and the modes each
// installs, as listed in the packages themselves, so that a pair that is not
// installed can be told apart as installable (naming its package) or not
// available at all. Pure: any thread.
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace Platform::ApertiumPackages {

struct Package {
    QString name;
    // The mode names the package installs, variants and tool modes included.
    QStringList modes;
    // Whether its pair translates as shipped; one that does not is never
    // offered for installing.
    bool works = true;
};
const QList<Package>& table();

// The package that installs a working mode for source → target (our codes),
// from any language when the source is unset; nothing when no package of the
// distribution does. The one answer for every place that names a package.
std::optional<QString> packageFor(const std::optional<QString>& source, const QString& target);

}  // namespace Platform::ApertiumPackages
