#pragma once
// A folder opened without following a symbolic link, for work done relative to
// that one open folder: what is looked at, read or removed through
// descriptor() stays inside it, even when its path is swapped for a link to
// another folder meanwhile.
#include <QByteArray>
#include <QString>
#include <vector>

namespace Platform {

class OpenFolder {
public:
    explicit OpenFolder(const QString& path);
    ~OpenFolder();
    OpenFolder(const OpenFolder&) = delete;
    OpenFolder& operator=(const OpenFolder&) = delete;

    // False when the path is no folder (a link to one included) or cannot be opened.
    bool isOpen() const { return m_descriptor >= 0; }
    // -1 when not open.
    int descriptor() const { return m_descriptor; }
    // The names of its entries as the file system holds them, without "." and
    // ".."; empty when it is not open or cannot be listed.
    std::vector<QByteArray> entries() const;

private:
    int m_descriptor = -1;
};

}  // namespace Platform
