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

// Logs, once per call, that the module `what` names is missing or was built
// for another version.
void warnUnusable(const char* what);

// The entry-point table a module's entry function (`symbol`) returns, or
// nullptr with a warning when the module is missing or its table's version is
// not `version`. `found` tells afterwards whether the library itself was
// found. Callers keep the answer (a function-local static), so a module is
// looked up once.
template <typename Table>
const Table* entryPointTable(const char* baseName, const char* symbol, int version, const char* what,
                             bool* found = nullptr)
{
    using Function = const Table* (*)();
    const auto function = reinterpret_cast<Function>(resolve(baseName, symbol));
    if (found)
        *found = function != nullptr;
    const Table* table = function ? function() : nullptr;
    if (table && table->version == version)
        return table;
    warnUnusable(what);
    return nullptr;
}

}  // namespace Platform::LoadableModule
