#include "Platform/Files/OpenFolder.h"

#include <QFile>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace Platform {

OpenFolder::OpenFolder(const QString& path)
{
    if (!path.isEmpty())
        m_descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

OpenFolder::~OpenFolder()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

std::vector<QByteArray> OpenFolder::entries() const
{
    std::vector<QByteArray> names;
    if (m_descriptor < 0)
        return names;
    // Listed through a descriptor of its own, so that closing the listing
    // leaves this one open.
    const int listed = ::dup(m_descriptor);
    if (listed < 0)
        return names;
    DIR* listing = ::fdopendir(listed);
    if (!listing) {
        ::close(listed);
        return names;
    }
    ::rewinddir(listing);
    while (const dirent* entry = ::readdir(listing)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            names.push_back(name);
    }
    ::closedir(listing);
    return names;
}

}  // namespace Platform
