#include "NebrikShared/Capture/Kit/CaptureSaveFolder.h"

#include "NebrikShared/Shared/System/BuildTarget.h"
#include "NebrikShared/Shared/System/LogCategory.h"
#include "Platform/Defaults/UserDefaults.h"
#include "Platform/Files/FileBookmark.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

namespace NebrikShared {

namespace {

QString expandTilde(const QString& path)
{
    if (path == QLatin1String("~"))
        return QDir::homePath();
    if (path.startsWith(QLatin1String("~/")))
        return QDir::homePath() + path.mid(1);
    return path;
}

// Makes the folder when missing, but only its last component and only inside a
// parent that exists: a chosen folder on a drive that is not mounted must not
// reappear, empty, in the bare mount point. The reason on failure.
std::optional<QString> recreateLastComponent(const QString& folder)
{
    const QFileInfo info(folder);
    if (info.isDir())
        return std::nullopt;
    if (info.exists())
        return QStringLiteral("“%1” is not a folder.").arg(info.fileName());
    const QFileInfo parent(info.absolutePath());
    if (!parent.isDir())
        return QStringLiteral("The folder “%1” does not exist.").arg(parent.fileName());
    if (!QDir().mkdir(folder))
        return QStringLiteral("You don’t have permission to save the file “%1” in the folder “%2”.")
            .arg(info.fileName(), parent.fileName());
    return std::nullopt;
}

}  // namespace

CaptureSaveFolder::Bookmarks CaptureSaveFolder::Bookmarks::platform()
{
    Bookmarks bookmarks;
    bookmarks.create = [](const QString& folder) -> std::optional<QByteArray> {
        auto made = Platform::FileBookmark::create(QUrl::fromLocalFile(folder));
        if (const auto* data = std::get_if<QByteArray>(&made))
            return *data;
        return std::nullopt;
    };
    bookmarks.resolve = [](const QByteArray& data) -> std::optional<Resolved> {
        const auto resolved = Platform::FileBookmark::resolve(data);
        if (!resolved)
            return std::nullopt;
        return Resolved{resolved->url.toLocalFile(), resolved->isStale};
    };
    bookmarks.startAccessing = [](const QString& folder) {
        return Platform::FileBookmark::startAccessing(QUrl::fromLocalFile(folder));
    };
    bookmarks.stopAccessing = [](const QString& folder) {
        Platform::FileBookmark::stopAccessing(QUrl::fromLocalFile(folder));
    };
    return bookmarks;
}

CaptureSaveFolder::CaptureSaveFolder(QString bookmarkKey, QString legacyPathKey, std::function<QString()> defaultFolder,
                                     Bookmarks bookmarks)
    : m_bookmarkKey(std::move(bookmarkKey))
    , m_legacyPathKey(std::move(legacyPathKey))
    , m_defaultFolder(std::move(defaultFolder))
    , m_bookmarks(std::move(bookmarks))
{}

QString CaptureSaveFolder::defaultCapturesFolder()
{
    QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (pictures.isEmpty())
        pictures = QDir::homePath() + QStringLiteral("/Pictures");
    return pictures + u'/' + BuildTarget::current().captureFolderName();
}

const CaptureSaveFolder& CaptureSaveFolder::captures()
{
    static const CaptureSaveFolder folder(QStringLiteral("capture.saveFolderBookmark"),
                                          QStringLiteral("capture.saveFolder"), &defaultCapturesFolder);
    return folder;
}

void CaptureSaveFolder::migrateLegacyPathIfNeeded(Platform::UserDefaults& defaults) const
{
    const auto legacy = defaults.string(m_legacyPathKey);
    if (!legacy || legacy->isEmpty())
        return;
    if (defaults.data(m_bookmarkKey)) {
        defaults.remove(m_legacyPathKey);
        return;
    }
    const QString path = expandTilde(*legacy);
    // A relative path would follow whatever folder the program was started in.
    std::optional<QByteArray> bookmark;
    if (QDir::isAbsolutePath(path))
        bookmark = m_bookmarks.create(QDir::cleanPath(path));
    if (bookmark)
        defaults.set(m_bookmarkKey, *bookmark);
    else
        qCWarning(lcShared).noquote() << "[Nebrik] could not migrate " + m_bookmarkKey + " folder " + path +
                                             " to a bookmark";
    defaults.remove(m_legacyPathKey);
}

QString CaptureSaveFolder::configuredURL(Platform::UserDefaults& defaults) const
{
    migrateLegacyPathIfNeeded(defaults);
    if (const auto data = defaults.data(m_bookmarkKey)) {
        if (const auto resolved = m_bookmarks.resolve(*data))
            return resolved->path;
    }
    return m_defaultFolder();
}

bool CaptureSaveFolder::setFolder(const QString& folder, Platform::UserDefaults& defaults) const
{
    const auto bookmark = m_bookmarks.create(folder);
    if (!bookmark) {
        qCWarning(lcShared).noquote() << "[Nebrik] could not bookmark " + m_bookmarkKey + " folder " + folder +
                                             "; keeping previous choice";
        return false;
    }
    defaults.set(m_bookmarkKey, *bookmark);
    defaults.remove(m_legacyPathKey);
    return true;
}

void CaptureSaveFolder::reset(Platform::UserDefaults& defaults) const
{
    defaults.remove(m_bookmarkKey);
    defaults.remove(m_legacyPathKey);
}

bool CaptureSaveFolder::hasCustomFolder(Platform::UserDefaults& defaults) const
{
    migrateLegacyPathIfNeeded(defaults);
    return defaults.data(m_bookmarkKey).has_value();
}

QString CaptureSaveFolder::createdDefaultURL() const
{
    const QString folder = m_defaultFolder();
    if (!QDir().mkpath(folder) || !QFileInfo(folder).isDir())
        throw CaptureFolderError(
            QStringLiteral("The folder “%1” could not be created.").arg(QFileInfo(folder).fileName()).toStdString());
    return folder;
}

CaptureSaveFolder::Access CaptureSaveFolder::beginAccess(Platform::UserDefaults& defaults) const
{
    migrateLegacyPathIfNeeded(defaults);
    if (const auto data = defaults.data(m_bookmarkKey)) {
        if (const auto resolved = m_bookmarks.resolve(*data)) {
            const QString folder = resolved->path;
            std::function<void()> stop;
            if (m_bookmarks.startAccessing(folder))
                stop = [this, folder] { m_bookmarks.stopAccessing(folder); };
            if (const auto failure = recreateLastComponent(folder)) {
                if (stop)
                    stop();
                qCWarning(lcShared).noquote() << "[Nebrik] configured folder unusable (" + folder + "): " + *failure +
                                                     "; falling back to the default";
            } else {
                if (resolved->isStale) {
                    if (const auto fresh = m_bookmarks.create(folder))
                        defaults.set(m_bookmarkKey, *fresh);
                }
                return Access{folder, std::move(stop)};
            }
        }
    }
    return Access{createdDefaultURL(), {}};
}

}  // namespace NebrikShared
