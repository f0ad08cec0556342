#pragma once
// What an annotation edit hands its host, exactly once: the flattened image as
// the bytes of a whole PNG file with the action the person picked, or a
// cancellation. The host carries the action out (pasteboard, file, sticker).
#include "NebrikShared/Capture/Annotation/AnnotationAction.h"

#include <QByteArray>
#include <QImage>
#include <variant>

namespace NebrikShared {

struct AnnotationFinished {
    QByteArray png;
    AnnotationAction action = AnnotationAction::copy;
    // The picture the PNG holds, when its maker still has it (null otherwise):
    // a drop shadow then draws on it without decoding the PNG again.
    QImage image;
};

struct AnnotationCancelled {};

using AnnotationResult = std::variant<AnnotationFinished, AnnotationCancelled>;

}  // namespace NebrikShared
