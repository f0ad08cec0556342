#pragma once
// What a click inside a sticker does besides moving it: nothing more, editing
// the text of a text sticker, selecting the recognised text of a still image,
// or working the page of a link, PDF or document sticker. Each mode belongs to
// stickers of one kind, so a sticker is in at most one of them.

namespace NebrikShared {

enum class PinnedStickerMode { none, editingText, selectingImageText, browsing };

}  // namespace NebrikShared
