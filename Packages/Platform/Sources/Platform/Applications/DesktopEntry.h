#pragma once
// The [Desktop Entry] group of a freedesktop .desktop file: what an installed
// application is called, what it runs and how its windows identify themselves.
// Desktop-file ids stand in for bundle identifiers on this platform.
#include <QString>
#include <QStringList>
#include <optional>

namespace Platform {

struct DesktopEntry {
    // "org.gnome.TextEditor" for .../applications/org.gnome.TextEditor.desktop;
    // a file in a subfolder "kde/foo.desktop" has the id "kde-foo".
    QString id;
    QString path;
    QString type;
    QString name;                          // Name, without locale
    std::optional<QString> localizedName;  // Name[<locale>] for the current locale
    QString exec;
    QString tryExec;
    QString startupWMClass;
    QString icon;
    bool noDisplay = false;
    bool hidden = false;
    // X-GNOME-Autostart-enabled: an autostart entry the session's settings turned off is false.
    bool autostartEnabled = true;

    // Name shown to the user: the localised name, else the name; none when both are empty.
    std::optional<QString> displayName() const;
    bool isApplication() const { return type == QLatin1String("Application"); }

    // Reads the file; nothing when it cannot be read or has no [Desktop Entry] group.
    // The id is `id` when given, else derived from the path by idForPath().
    static std::optional<DesktopEntry> read(const QString& path, const std::optional<QString>& id = std::nullopt);
    // The id of a desktop file: its path below the first applications folder of
    // the XDG data folders that holds it with "/" as "-", without ".desktop";
    // for a file elsewhere, its file name without ".desktop".
    static QString idForPath(const QString& path);
    // The Exec line split into arguments by the quoting rules of the format, with
    // field codes (%f, %U ...) dropped and "%%" kept as "%".
    static QStringList execArguments(const QString& exec);
    // The value of an Exec key (after "Exec=") that runs exactly these arguments:
    // each one quoted where it holds a reserved character, "%" doubled and the
    // whole escaped as a string value. execArguments() of what read() makes of it
    // gives the arguments back.
    static QString execLine(const QStringList& arguments);
};

// $XDG_DATA_HOME/applications, then each $XDG_DATA_DIRS/applications, in
// precedence order (defaults ~/.local/share and /usr/local/share:/usr/share).
QStringList applicationFolders();

}  // namespace Platform
