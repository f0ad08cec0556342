#pragma once
// The identity of a pinned content, by which pinning the same content again
// updates its history entry instead of adding another: "text:" or "color:" and
// the first 32 lowercase hexadecimal digits of the SHA-256 of the record's text
// (its UTF-8, nothing added), "url:" and the URL, "asset:" and the asset name,
// or "file:" and the path, each as stored. A text kept in its file and not
// read (a note left there at a start) is keyed by the digest its file is named
// by, the same. Keys are equal when their texts are canonically equivalent.
#include "StiktoApp/Board/StickerBoardRecord.h"

#include <QString>
#include <optional>

namespace StiktoApp::PinHistoryKey {

// Nothing when the record lacks what its kind is keyed by.
std::optional<QString> key(const StickerBoardRecord& record);

bool equal(const QString& a, const QString& b);

}  // namespace StiktoApp::PinHistoryKey
