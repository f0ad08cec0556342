// Office files as anyone may have made them: zip archives whose embedded preview
// is read by our own zip reader. The first byte picks the file's kind, the rest
// is the file. Whatever the reader takes stays within its limits.
#include "NebrikShared/Capture/PinnedContent/Document/OfficePreviewImage.h"
#include "Targets/FuzzSupport.h"
#include "Targets/FuzzTargets.h"

#include <array>

namespace Fuzz {

namespace OfficePreviewImage = NebrikShared::OfficePreviewImage;

int fuzzOfficeZip(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    static const std::array<QString, 4> extensions = {QStringLiteral("docx"), QStringLiteral("odt"),
                                                      QStringLiteral("pptx"), QStringLiteral("xlsx")};
    const QString extension = extensions[data[0] % extensions.size()];
    ScratchFolder folder;
    const QString name = QStringLiteral("office.") + extension;
    if (!folder.write(name, bytes(data + 1, size - 1)))
        return 0;
    const QString path = folder.file(name);

    QStringList entries = OfficePreviewImage::entryNames(extension);
    // An entry no preview asks for goes through the same directory walk.
    entries << QStringLiteral("mimetype") << QStringLiteral("[Content_Types].xml");
    for (const QString& entry : entries) {
        const std::optional<QByteArray> read = OfficePreviewImage::readEntry(path, entry);
        require(!read || read->size() <= OfficePreviewImage::maximumEntryBytes, "an entry read keeps the entry limit");
    }
    const QImage preview = OfficePreviewImage::preview(path);
    require(preview.isNull() || qint64(preview.width()) * preview.height() <= OfficePreviewImage::maximumPixels,
            "a preview keeps the pixel limit");
    return 0;
}

}  // namespace Fuzz
