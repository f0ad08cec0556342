#pragma once
// The program's arguments as the desktop file's "Exec=stikto %U" passes them:
// URLs of the application's schemes, file URLs and file paths. Each becomes a
// URI for Open: a stikto:/stikto-local: or file: URL is kept as given, anything
// else is a path, made absolute against the folder the program was started in.
//
// Arguments that begin with "-" are options of the toolkit (-platform xcb,
// -display :1 ...), taken with the value that follows those that have one; after
// "--" every argument is a URL or path. Nothing here opens or runs anything.
#include <QString>
#include <QStringList>

namespace StiktoApp::LaunchArguments {

QStringList uris(const QStringList& arguments, const QString& workingFolder);

}  // namespace StiktoApp::LaunchArguments
