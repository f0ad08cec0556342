#pragma once
// The folder captures are saved into: a folder the user chose (kept as a
// bookmark in the user defaults) or, without one or when it cannot be used,
// the product's folder in the user's Pictures folder. Access to the folder is
// opened around each use.
#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>
#include <stdexcept>

namespace Platform {
class UserDefaults;
}

namespace NebrikShared {

// The default folder cannot be created; what() says why.
class CaptureFolderError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class CaptureSaveFolder {
public:
    // How a folder is remembered and opened; the platform's bookmarks unless a
    // test gives others.
    struct Bookmarks {
        std::function<std::optional<QByteArray>(const QString& folder)> create;
        struct Resolved {
            QString path;
            bool isStale = false;
        };
        std::function<std::optional<Resolved>(const QByteArray& data)> resolve;
        std::function<bool(const QString& folder)> startAccessing;
        std::function<void(const QString& folder)> stopAccessing;
        static Bookmarks platform();
    };

    CaptureSaveFolder(QString bookmarkKey, QString legacyPathKey, std::function<QString()> defaultFolder,
                      Bookmarks bookmarks = Bookmarks::platform());

    // "capture.saveFolderBookmark", "capture.saveFolder", Pictures/<Product>.
    static const CaptureSaveFolder& captures();
    // Pictures (XDG_PICTURES_DIR, else $HOME/Pictures) plus the product's folder name.
    static QString defaultCapturesFolder();

    const QString& bookmarkKey() const { return m_bookmarkKey; }
    const QString& legacyPathKey() const { return m_legacyPathKey; }

    // The configured folder; creates nothing, starts no access.
    QString configuredURL(Platform::UserDefaults& defaults) const;
    // Stores the choice; false (and the previous choice kept) when no bookmark
    // can be made of it.
    bool setFolder(const QString& folder, Platform::UserDefaults& defaults) const;
    void reset(Platform::UserDefaults& defaults) const;
    bool hasCustomFolder(Platform::UserDefaults& defaults) const;
    QString defaultURL() const { return m_defaultFolder(); }
    // Throws CaptureFolderError when it cannot be created.
    QString createdDefaultURL() const;

    // Runs the body with the folder open; access ends however the body ends.
    // Throws CaptureFolderError, before the body, when not even the default
    // folder can be made.
    template <typename Body>
    auto withFolder(Platform::UserDefaults& defaults, Body&& body) const -> decltype(body(QString()))
    {
        const Access access = beginAccess(defaults);
        struct Stop {
            const Access& access;
            ~Stop()
            {
                if (access.stop)
                    access.stop();
            }
        } stop{access};
        return body(access.path);
    }

private:
    struct Access {
        QString path;
        std::function<void()> stop;
    };
    Access beginAccess(Platform::UserDefaults& defaults) const;
    void migrateLegacyPathIfNeeded(Platform::UserDefaults& defaults) const;

    QString m_bookmarkKey;
    QString m_legacyPathKey;
    std::function<QString()> m_defaultFolder;
    Bookmarks m_bookmarks;
};

}  // namespace NebrikShared
