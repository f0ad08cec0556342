#pragma once
// The per-user folders of the desktop, mapped to the XDG base directories.
// Every folder is created on demand with mode 0700.
#include <QString>

namespace Platform::StandardFolders {

// $XDG_DATA_HOME (default ~/.local/share): where "Application Support" lives.
QString dataHome();
// $XDG_CONFIG_HOME (default ~/.config).
QString configHome();
// $XDG_CACHE_HOME (default ~/.cache).
QString cacheHome();
// $XDG_STATE_HOME (default ~/.local/state).
QString stateHome();

// $XDG_DATA_HOME/<name>: the application support folder named <name>
// (the bundle identifier for the program's own data).
QString applicationSupport(const QString& name);
// $XDG_CACHE_HOME/<bundle id>.
QString caches(const QString& bundleIdentifier);
// $XDG_STATE_HOME/<bundle id>/Logs.
QString logs(const QString& bundleIdentifier);
// $XDG_CONFIG_HOME/<bundle id>.
QString configuration(const QString& bundleIdentifier);
// A private temporary folder of this user: $XDG_RUNTIME_DIR/<bundle id> when the
// runtime folder exists, else <temp>/<bundle id>-<uid> (0700, owned by this user;
// when that name is taken by something else, a fresh <temp>/<bundle id>-<uid>-XXXXXX).
// Empty when no folder could be made.
QString temporary(const QString& bundleIdentifier);

// Creates the folder and any missing parents, giving the created ones mode 0700.
// Returns false when it does not exist afterwards.
bool ensurePrivateFolder(const QString& path);

}  // namespace Platform::StandardFolders
