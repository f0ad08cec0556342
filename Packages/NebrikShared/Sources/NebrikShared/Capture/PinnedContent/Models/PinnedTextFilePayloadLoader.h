#pragma once
// A text payload from a small plain-text file (txt, md, markdown, text, log, json,
// xml, yml, yaml, csv). Only regular files are read, and never more than one
// byte past the limit, so a FIFO, a device or a file that keeps growing neither
// stalls the caller nor fills memory.
#include "NebrikShared/Capture/PinnedContent/Models/PinnedContentPayload.h"

#include <QString>
#include <optional>

namespace NebrikShared::PinnedTextFilePayloadLoader {

inline constexpr qint64 maxBytes = 262144;

// The whole text, untrimmed, titled by the file name, not code. Nothing for
// another extension, an empty or larger file, text that is neither UTF-8 nor
// UTF-16 with a byte-order mark, or text of blanks only.
std::optional<PinnedTextPayload> payloadForFilePath(const QString& path);

}  // namespace NebrikShared::PinnedTextFilePayloadLoader
