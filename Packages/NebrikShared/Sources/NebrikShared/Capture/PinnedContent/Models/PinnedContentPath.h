#pragma once
// The parts of a file path that sticker titles and kinds are read from.
#include <QString>
#include <QStringView>

namespace NebrikShared::PinnedContentPath {

// The last component, trailing slashes ignored; "/" for the root.
QString lastPathComponent(QStringView path);
// The text after the last full stop of the last component, as it stands (not
// lower-cased); empty when there is none or the name starts with its only dot.
QString pathExtension(QStringView path);

}  // namespace NebrikShared::PinnedContentPath
