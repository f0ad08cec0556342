#pragma once
// A seam through which tests make the file layer fail: each whole-file write
// (AtomicFile) with its sync and close, each sync of a folder, each folder
// made, each rename of a file into place or aside, each removal of a sticker
// asset or of a pending pin's value file, and each read of a board-folder
// file asks the hook first, and fails with the error it answers as if the
// system had. Without a hook (the program) every step goes
// on, at the cost of one atomic load. Any thread.
#include <QString>
#include <functional>

namespace Platform::FileFaults {

enum class Step { write, rename, remove, sync, close, makeFolder, read };

// Answers 0 for the step to go on, or the errno (ENOSPC, EIO…) it fails with.
// Called on the thread of the step, possibly on several at once.
using Hook = std::function<int(Step step, const QString& path)>;

// Tests only: the hook, or none again. Not while a step is being asked.
void setHook(Hook hook);

// 0 when the step may go on; else the error it fails with, in errno too.
int fault(Step step, const QString& path);

}  // namespace Platform::FileFaults
