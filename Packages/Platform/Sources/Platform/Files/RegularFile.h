#pragma once
// Safe reading of files named by outside data (pasteboard paths, drops). A path is
// opened only when it names a regular file: FIFOs, sockets and device nodes are
// never opened (a FIFO would block the reader, some devices act on open), and
// files of the kernel's pseudo file systems (/proc, /sys and their kin), whose
// reads are unbounded or have side effects, are refused too.
#include <QByteArray>
#include <QString>
#include <optional>

namespace Platform::RegularFile {

// An open, read-only descriptor of a regular file; closed when destroyed.
class Handle {
public:
    Handle() = default;
    explicit Handle(int fd) : m_fd(fd) {}
    ~Handle();
    Handle(Handle&& other) noexcept : m_fd(other.release()) {}
    Handle& operator=(Handle&& other) noexcept;
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    bool isOpen() const { return m_fd >= 0; }
    int fd() const { return m_fd; }
    int release();
    qint64 size() const;
    // A path that names exactly this open file, for libraries that open files by
    // name: the file cannot be swapped for another between the check and the use.
    QString procPath() const;

private:
    int m_fd = -1;
};

// The path names a regular file (symbolic links followed) outside the pseudo file
// systems. Only metadata is read.
bool isRegularFile(const QString& path);

// Why the path is neither a regular file nor a folder outside the pseudo file
// systems, in a few words for the log ("a device", "a FIFO", "a socket", "on a
// kernel pseudo file system"); empty when it is one, or when nothing is there.
// Only metadata is read.
QString refusalReason(const QString& path);

// Opens the file for reading when isRegularFile holds; nothing otherwise.
std::optional<Handle> open(const QString& path);

// At most maxBytes from the start of the file; nothing when the path is no
// regular file or cannot be read. A maxBytes below 1 reads nothing.
std::optional<QByteArray> readPrefix(const QString& path, qint64 maxBytes);

}  // namespace Platform::RegularFile
