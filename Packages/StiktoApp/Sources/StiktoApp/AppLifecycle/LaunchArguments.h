#pragma once
// The program's arguments as the desktop file's "Exec=stikto %U" passes them:
// URLs of the application's schemes, file URLs and file paths. Each becomes a
// URI for Open: a stikto:/stikto-local: or file: URL is kept as given, anything
// else is a path, made absolute against the folder the program was started in.
// A web address (http:, https:) is pinned as a link, as stikto://pin?url= does:
// it becomes that pin URL rather than a file of that name.
//
// Arguments that begin with "-" are Stikto's own -h/--help and -v/--version,
// or options of the toolkit (-platform xcb, -display :1 ...), taken with the
// value that follows those that have one; any other is an option nobody
// knows, named in unknownOptions so that the start can refuse it. After "--"
// every argument is a URL or path. Nothing here opens or runs anything.
#include "StiktoApp/AppLifecycle/RequestReasons.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace StiktoApp::LaunchArguments {

struct Parsed {
    QStringList uris;
    QStringList unknownOptions;
    // stikto: and stikto-local: URLs whose command Stikto does not know.
    QStringList unknownCommands;
    bool helpAsked = false;
    bool versionAsked = false;
};

// The URIs whose local files may be pinned, the others kept as given (URLs,
// and what is not a file URL at all), and why each file left out cannot be
// pinned (RequestReasons::fileRefusal), in the order given.
struct Checked {
    QStringList taken;
    QList<RequestReason> refused;
};

Parsed parse(const QStringList& arguments, const QString& workingFolder);
QStringList uris(const QStringList& arguments, const QString& workingFolder);
// Reads only the files' metadata; logs as fileRefusal does.
Checked checkFiles(const QStringList& uris, bool logs = true);

}  // namespace StiktoApp::LaunchArguments
