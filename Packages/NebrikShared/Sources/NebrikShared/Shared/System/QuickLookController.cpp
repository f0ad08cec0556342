#include "NebrikShared/Shared/System/QuickLookController.h"

#include "Platform/Build/BuildInfo.h"
#include "Platform/Files/StandardFolders.h"

#include <QDir>
#include <QFile>
#include <QUuid>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace NebrikShared {

namespace {

// An extension from the caller becomes part of a file name: only letters and
// digits, so that it can never name another folder.
QString safeExtension(const QString& ext)
{
    QString kept;
    for (QChar c : ext)
        if (c.isLetterOrNumber() && c.unicode() < 0x80)
            kept += c;
    return kept;
}

bool writeExclusively(const QString& path, const QByteArray& data)
{
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    qsizetype written = 0;
    while (written < data.size()) {
        const ssize_t n = ::write(fd, data.constData() + written, size_t(data.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ::close(fd);
            ::unlink(QFile::encodeName(path).constData());
            return false;
        }
        written += n;
    }
    return ::close(fd) == 0;
}

}  // namespace

QuickLookController::QuickLookController(QuickLookPresenting& panel) : m_panel(panel) {}

QuickLookController::~QuickLookController()
{
    if (!m_tempDir.isEmpty())
        QDir(m_tempDir).removeRecursively();
    if (m_access)
        m_access->stop();
}

std::optional<QuickLookItem> QuickLookController::item(qsizetype index) const
{
    if (index < 0 || index >= m_items.size())
        return std::nullopt;
    return m_items[index];
}

QList<QUrl> QuickLookController::materialise(const QuickLookPayload& payload)
{
    if (const auto* files = std::get_if<QuickLookPayload::Files>(&payload.value))
        return files->urls;
    const auto* data = std::get_if<QuickLookPayload::Data>(&payload.value);
    if (!data)
        return {};
    if (m_tempDir.isEmpty()) {
        const QString base = Platform::StandardFolders::temporary(Platform::BuildInfo::bundleIdentifier());
        if (base.isEmpty())
            return {};
        QByteArray pattern = QFile::encodeName(base + QStringLiteral("/preview-XXXXXX"));
        if (!::mkdtemp(pattern.data()))
            return {};
        m_tempDir = QFile::decodeName(pattern);
    }
    const QString name = QStringLiteral("preview-") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() +
                         u'.' + safeExtension(data->ext);
    const QString path = m_tempDir + u'/' + name;
    if (!writeExclusively(path, data->data))
        return {};
    return {QUrl::fromLocalFile(path)};
}

void QuickLookController::toggle(const std::function<QuickLookPayload()>& payloadProvider)
{
    if (m_panel.isVisible()) {
        m_panel.orderOut();
        return;
    }
    const QList<QUrl> urls = materialise(payloadProvider ? payloadProvider() : QuickLookPayload{});
    if (urls.isEmpty())
        return;
    if (m_access)
        m_access->stop();
    QStringList paths;
    for (const QUrl& url : urls)
        paths.append(url.toLocalFile());
    m_access = SecurityScopedFileAccess::begin(paths);
    m_items.clear();
    for (const QUrl& url : m_access->urls())
        m_items.append(QuickLookItem{url});
    m_panel.present(m_items);
}

void QuickLookController::handleClose()
{
    if (!m_tempDir.isEmpty()) {
        QDir(m_tempDir).removeRecursively();
        m_tempDir.clear();
    }
    if (m_access) {
        m_access->stop();
        m_access.reset();
    }
    m_items.clear();
    if (onClose)
        onClose();
}

}  // namespace NebrikShared
