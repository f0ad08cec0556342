#pragma once
// The temporary files a write of the data folder's own files makes beside
// each file (".board.json.Ab12Cd", see Platform::AtomicFile) and renames over
// it: a run killed between the two leaves one behind, which no later write
// replaces. At start, once this copy holds the folder's lock (no other copy
// writes there then, and this one has not begun), they go.
//
// Only names of that form made from a file this program writes, in the board
// folder, its "assets" and "pending-pins" folders and the data folder above
// it: "." + the file's name + "." + six letters or digits. Only regular
// files: what is a link, a folder or anything else stays, and no folder is
// entered through a link.
#include <QString>

namespace StiktoApp::LeftOverTemporaries {

// Removes them; answers how many went.
int remove(const QString& boardDirectory);

}  // namespace StiktoApp::LeftOverTemporaries
