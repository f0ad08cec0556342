#pragma once
// A share that stopped answering, made with the kernel's FUSE device alone
// (no FUSE library, no helper program): a folder whose files named
// `stalled….png` (`stalled.png`, `stalled-7.png`) are there to stat, but
// whose open is never answered, as a network share's whose server went away
// after its metadata was cached; and whose `unanswered.png` is not even
// answered a lookup, so that its stat never returns, as on a hard NFS mount. Mounted in a mount namespace of this
// test's process (the program started from here shares it), so that a test
// killed by its timeout leaves no mount behind; ended, every request still
// waiting fails. Mounting needs root: isMounted() says whether it could.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QLatin1String>
#include <QString>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <linux/fuse.h>
#include <poll.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace StiktoScenarios {

class StalledShare {
public:
    static constexpr const char* fileName = "stalled.png";
    static constexpr const char* unansweredName = "unanswered.png";

    explicit StalledShare(const QString& at) : m_at(at)
    {
        QDir().mkpath(at);
        if (::unshare(CLONE_NEWNS) == 0)
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr);
        m_device = ::open("/dev/fuse", O_RDWR | O_CLOEXEC);
        if (m_device < 0 || ::pipe2(m_stop, O_CLOEXEC) != 0)
            return;
        const QByteArray options = QStringLiteral("fd=%1,rootmode=40000,user_id=%2,group_id=%3")
                                       .arg(m_device)
                                       .arg(::getuid())
                                       .arg(::getgid())
                                       .toLatin1();
        m_mounted = ::mount("stikto-stalled-share", QFile::encodeName(at).constData(), "fuse", MS_NOSUID | MS_NODEV,
                            options.constData()) == 0;
        if (m_mounted)
            m_server = std::thread([this] { serve(); });
    }
    ~StalledShare()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_at).constData(), MNT_DETACH);
        if (m_server.joinable()) {
            const char stop = 's';
            (void)::write(m_stop[1], &stop, 1);
            m_server.join();
        }
        // Closing the device ends the connection: every request still waiting fails.
        for (const int fd : {m_device, m_stop[0], m_stop[1]})
            if (fd >= 0)
                ::close(fd);
    }
    StalledShare(const StalledShare&) = delete;
    StalledShare& operator=(const StalledShare&) = delete;

    bool isMounted() const { return m_mounted; }
    QString filePath() const { return m_at + u'/' + QLatin1String(fileName); }
    // Another name of the stalled file, as many as asked for.
    QString filePath(int number) const { return m_at + QStringLiteral("/stalled-%1.png").arg(number); }
    // The file whose stat never answers.
    QString unansweredPath() const { return m_at + u'/' + QLatin1String(unansweredName); }
    // How many opens of the stalled files are waiting for an answer that never comes.
    int opensWaiting() const { return m_opens.load(); }
    // How many lookups of the unanswered file are waiting so.
    int lookupsWaiting() const { return m_lookups.load(); }

private:
    static constexpr quint64 rootNode = FUSE_ROOT_ID;
    static constexpr quint64 fileNode = 2;

    void serve()
    {
        std::vector<char> buffer(128 * 1024);
        for (;;) {
            pollfd fds[2] = {{m_device, POLLIN, 0}, {m_stop[0], POLLIN, 0}};
            if (::poll(fds, 2, -1) < 0 && errno != EINTR)
                return;
            if (fds[1].revents)
                return;
            if (!(fds[0].revents & POLLIN))
                continue;
            const ssize_t read = ::read(m_device, buffer.data(), buffer.size());
            if (read < ssize_t(sizeof(fuse_in_header)))
                continue;
            fuse_in_header in;
            std::memcpy(&in, buffer.data(), sizeof in);
            answer(in, buffer.data() + sizeof in);
        }
    }
    template <typename Body>
    void reply(quint64 unique, const Body& body)
    {
        reply(unique, 0, &body, sizeof body);
    }
    void reply(quint64 unique, int error, const void* body = nullptr, size_t size = 0)
    {
        std::vector<char> out(sizeof(fuse_out_header) + size);
        fuse_out_header header{quint32(out.size()), -error, unique};
        std::memcpy(out.data(), &header, sizeof header);
        if (size)
            std::memcpy(out.data() + sizeof header, body, size);
        (void)::write(m_device, out.data(), out.size());
    }
    static fuse_attr attributes(quint64 node)
    {
        fuse_attr attr{};
        attr.ino = node;
        attr.mtime = attr.ctime = attr.atime = quint64(std::time(nullptr));
        attr.uid = ::getuid();
        attr.gid = ::getgid();
        attr.blksize = 4096;
        if (node == rootNode) {
            attr.mode = S_IFDIR | 0755;
            attr.nlink = 2;
        } else {
            attr.mode = S_IFREG | 0644;
            attr.nlink = 1;
            attr.size = 4096;
            attr.blocks = 8;
        }
        return attr;
    }
    void answer(const fuse_in_header& in, const char* body)
    {
        switch (in.opcode) {
        case FUSE_INIT: {
            fuse_init_in asked;
            std::memcpy(&asked, body, sizeof asked);
            fuse_init_out init{};
            init.major = FUSE_KERNEL_VERSION;
            init.minor = FUSE_KERNEL_MINOR_VERSION;
            init.max_readahead = asked.max_readahead;
            init.max_background = 16;
            init.congestion_threshold = 12;
            init.max_write = 4096;
            init.time_gran = 1;
            // A lookup never answered must not hold the others of the folder.
            init.flags = asked.flags & FUSE_PARALLEL_DIROPS;
            reply(in.unique, init);
            return;
        }
        case FUSE_LOOKUP: {
            const QLatin1String name(body);
            if (in.nodeid == rootNode && name == QLatin1String(unansweredName)) {
                ++m_lookups;
                return;
            }
            if (in.nodeid != rootNode || !name.startsWith(QLatin1String("stalled")) ||
                !name.endsWith(QLatin1String(".png"))) {
                reply(in.unique, ENOENT);
                return;
            }
            fuse_entry_out entry{};
            entry.nodeid = fileNode;
            entry.generation = 1;
            entry.entry_valid = entry.attr_valid = 3600;
            entry.attr = attributes(fileNode);
            reply(in.unique, entry);
            return;
        }
        case FUSE_GETATTR: {
            fuse_attr_out attr{};
            attr.attr_valid = 3600;
            attr.attr = attributes(in.nodeid);
            reply(in.unique, attr);
            return;
        }
        case FUSE_STATFS: {
            fuse_statfs_out statfs{};
            statfs.st.blocks = statfs.st.bfree = statfs.st.bavail = 1000;
            statfs.st.files = statfs.st.ffree = 10;
            statfs.st.bsize = statfs.st.frsize = 4096;
            statfs.st.namelen = 255;
            reply(in.unique, statfs);
            return;
        }
        // The server went away: nothing of the file is ever answered.
        case FUSE_OPEN: ++m_opens; return;
        case FUSE_READ: return;
        // Answered by no one.
        case FUSE_FORGET:
        case FUSE_BATCH_FORGET:
        case FUSE_INTERRUPT: return;
        case FUSE_RELEASE:
        case FUSE_RELEASEDIR:
        case FUSE_FLUSH:
        case FUSE_DESTROY: reply(in.unique, 0); return;
        default: reply(in.unique, ENOSYS); return;
        }
    }

    QString m_at;
    int m_device = -1;
    int m_stop[2] = {-1, -1};
    bool m_mounted = false;
    std::atomic<int> m_opens{0};
    std::atomic<int> m_lookups{0};
    std::thread m_server;
};

}  // namespace StiktoScenarios
