#pragma once
// The per-user folders of the desktop, mapped to the XDG base directories.
// Every folder is created on demand with mode 0700.
//
// The defaults under the home folder need a usable home: $HOME set to an
// absolute path other than the root folder. Without one, a base folder whose
// variable is not set either is empty, and so is every folder below it: nothing
// is then written at the root of the file system.
#include <QString>

namespace Platform::StandardFolders {

// $HOME when usable, else empty.
QString home();
// A path as the person knows it, cleaned and absolute: inside the home folder
// as "~/…", elsewhere as it is.
QString shownPath(const QString& path);

// $XDG_DATA_HOME (default ~/.local/share): where "Application Support" lives.
QString dataHome();
// $XDG_CONFIG_HOME (default ~/.config).
QString configHome();
// $XDG_CACHE_HOME (default ~/.cache).
QString cacheHome();
// $XDG_STATE_HOME (default ~/.local/state).
QString stateHome();

// The program's own folders below them. Each is made with ensureOwnFolder: a
// folder left open to others is brought back to 0700, and one that belongs to
// another user is refused. Empty when refused or when it cannot be made.
//
// $XDG_DATA_HOME/<name>: the application support folder named <name>
// (the bundle identifier for the program's own data).
QString applicationSupport(const QString& name);
// $XDG_CACHE_HOME/<bundle id>.
QString caches(const QString& bundleIdentifier);
// $XDG_STATE_HOME/<bundle id>/Logs (both folders the program's own).
QString logs(const QString& bundleIdentifier);
// $XDG_CONFIG_HOME/<bundle id>.
QString configuration(const QString& bundleIdentifier);
// A private temporary folder of this user: $XDG_RUNTIME_DIR/<bundle id> when the
// runtime folder exists, else <temp>/<bundle id>-<uid> (0700, owned by this user;
// when that name is taken by something else, a fresh <temp>/<bundle id>-<uid>-XXXXXX).
// Empty when no folder could be made.
QString temporary(const QString& bundleIdentifier);

// Creates the folder and any missing parents, giving the created ones mode 0700,
// each made one synced into its parent so that it outlasts a power loss.
// Returns false when it does not exist afterwards.
bool ensurePrivateFolder(const QString& path);

// The same for a folder that is the program's own: an existing one must belong
// to this user and loses any access of others (mode 0700). False when it
// belongs to someone else or does not exist afterwards.
bool ensureOwnFolder(const QString& path);

// Flushes the folder's entries (a file renamed or made in it, a folder made)
// to the disk. False, errno set, when it cannot be opened or synced; a file
// system that cannot sync a folder at all (EINVAL, ENOTSUP, ENOSYS) counts as
// synced.
bool syncFolder(const QString& path);

}  // namespace Platform::StandardFolders
