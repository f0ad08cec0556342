#pragma once
// Modules of the program's own that carry a heavy library and are opened on
// first use (libstikto-<name>.so): looked up beside the executable, in
// ../lib/stikto, and in the build tree's modules folder when the executable runs
// from the build tree.
#include <QString>
#include <QStringList>

namespace Platform::LoadableModule {

// The folders searched, in order.
QStringList folders();

// Opens the first module named lib<baseName>.so that exports the symbol and
// answers the symbol's address, or nullptr. A module once opened stays loaded
// for the rest of the run.
void* resolve(const char* baseName, const char* symbol);

}  // namespace Platform::LoadableModule
