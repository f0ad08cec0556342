#pragma once
// The formats a screen recording is delivered in: what a region session's
// armed bar offers and the recording work writes.

namespace NebrikShared {

enum class RecordingFormat { mp4, gif };

}  // namespace NebrikShared
