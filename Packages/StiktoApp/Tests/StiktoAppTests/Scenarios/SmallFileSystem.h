#pragma once
// A tmpfs over a folder, mounted in a mount namespace of this test's process
// (each scenario runs in a process of its own), so that a test killed by its
// timeout leaves no mount behind; the program started from here shares it.
// Mounting needs root: isMounted() says whether it could.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>

namespace StiktoScenarios {

class SmallFileSystem {
public:
    explicit SmallFileSystem(const QString& at) : m_at(at)
    {
        QDir().mkpath(at);
        if (::unshare(CLONE_NEWNS) == 0)
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr);
        m_mounted = ::mount("tmpfs", QFile::encodeName(at).constData(), "tmpfs", 0, "size=16m,mode=0700") == 0;
    }
    ~SmallFileSystem()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_at).constData(), MNT_DETACH);
    }
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool isMounted() const { return m_mounted; }
    // Leaves `free` bytes of room, the rest taken by a file of its own.
    bool leaveFree(qint64 free) const
    {
        struct statvfs fs {};
        if (::statvfs(QFile::encodeName(m_at).constData(), &fs) != 0)
            return false;
        const qint64 fill = qint64(fs.f_bavail) * qint64(fs.f_frsize) - free;
        QFile filler(fillerPath());
        return fill > 0 && filler.open(QIODevice::WriteOnly) && filler.write(QByteArray(fill, 'f')) == fill &&
               filler.flush();
    }
    // Leaves no room at all: the file of its own grows until a write fails.
    bool fill() const
    {
        if (!leaveFree(64 * 1024))
            return false;
        QFile filler(fillerPath());
        if (!filler.open(QIODevice::Append))
            return false;
        const QByteArray block(4096, 'f');
        while (filler.write(block) == block.size() && filler.flush()) {}
        struct statvfs fs {};
        return ::statvfs(QFile::encodeName(m_at).constData(), &fs) == 0 && fs.f_bavail == 0;
    }
    bool makeRoom() const { return QFile::remove(fillerPath()); }

private:
    QString fillerPath() const { return m_at + QStringLiteral("/.filler"); }

    QString m_at;
    bool m_mounted = false;
};

}  // namespace StiktoScenarios
