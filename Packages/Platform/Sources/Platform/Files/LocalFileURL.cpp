#include "Platform/Files/LocalFileURL.h"

namespace Platform::LocalFileURL {

QString withOneLeadingSlash(QStringView path)
{
    qsizetype slashes = 0;
    while (slashes < path.size() && path[slashes] == u'/')
        ++slashes;
    return slashes > 1 ? path.sliced(slashes - 1).toString() : path.toString();
}

QUrl fromPath(QStringView path)
{
    return QUrl::fromLocalFile(withOneLeadingSlash(path));
}

}  // namespace Platform::LocalFileURL
