#pragma once
// What `stikto --help` and `stikto --version` print, in the interface
// language: the arguments, the stikto: commands and where the documentation
// is; the version as the about page shows it.
#include <QString>

namespace StiktoApp::CommandLineHelp {

// The folder that holds README.md and the docs folder: the installed one
// beside the executable (<exe dir>/../share/doc/stikto), else this build's
// source tree; empty when neither holds them.
QString documentationFolder(const QString& executableFolder);
QString usage(const QString& documentationFolder);
QString version();

}  // namespace StiktoApp::CommandLineHelp
