#pragma once
// Access to a pasteboard for the clipboard monitor. Both calls come from the
// monitor's own thread, so an implementation must allow that.
#include "NebrikPasteboard/RawPasteboard.h"

namespace NebrikPasteboard {

class PasteboardSource {
public:
    virtual ~PasteboardSource() = default;
    // The pasteboard's current change count, read on every poll.
    virtual qint64 changeCount() const = 0;
    // The current contents; an empty pasteboard gives no representations.
    virtual RawPasteboard snapshot() = 0;
};

}  // namespace NebrikPasteboard
