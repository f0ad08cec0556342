#pragma once
// Which paste Ctrl+V makes in the annotation editor: the copied elements while
// nothing newer reached the clipboard, else a picture the clipboard offers,
// else the copied elements after all, else nothing.
#include <QtGlobal>
#include <cstdint>
#include <optional>

namespace NebrikShared::AnnotationElementClipboard {

enum class Choice : std::uint8_t { elements, systemImage, nothing };

// `holdsElements`: the element clipboard holds elements; `copiedAtChangeCount`:
// the clipboard's change count when they were copied; `changeCount`: the
// clipboard's change count now; `canImportPicture`: the clipboard offers a
// picture that can be imported.
Choice choice(bool holdsElements, std::optional<qint64> copiedAtChangeCount, qint64 changeCount, bool canImportPicture);

}  // namespace NebrikShared::AnnotationElementClipboard
