#include "StiktoApp/Groups/StickerDrag.h"

#include "NebrikPasteboard/PasteboardMimeTypes.h"
#include "Platform/Json/JsonCodec.h"
#include "Platform/Text/UnicodeText.h"

#include <QMimeData>

namespace StiktoApp::StickerDrag {

QString type()
{
    return NebrikPasteboard::PasteboardMimeTypes::stickerReferenceUTI;
}

QString mimeType()
{
    return NebrikPasteboard::PasteboardMimeTypes::stickerReference;
}

QMimeData* provider(const QUuid& sticker)
{
    auto* data = new QMimeData;
    data->setData(mimeType(), Platform::Json::uuidText(sticker).toUtf8());
    return data;
}

std::optional<QList<QUuid>> stickerIDs(const QList<const QMimeData*>& items, bool cameFromThisProcess)
{
    if (!cameFromThisProcess)
        return std::nullopt;
    bool any = false;
    QList<QUuid> ids;
    for (const QMimeData* item : items) {
        if (!item || !item->hasFormat(mimeType()))
            continue;
        any = true;
        const std::optional<QString> text = Platform::UnicodeText::decodeUtf8Strict(item->data(mimeType()));
        if (!text)
            continue;
        if (const std::optional<QUuid> id = Platform::Json::parseUuid(*text))
            ids.append(*id);
    }
    if (!any)
        return std::nullopt;
    return ids;
}

bool load(const QList<const QMimeData*>& items, bool cameFromThisProcess, Platform::Scheduler& scheduler,
          std::function<void(const QList<QUuid>&)> then)
{
    const std::optional<QList<QUuid>> ids = stickerIDs(items, cameFromThisProcess);
    if (!ids)
        return false;
    scheduler.after(0, [ids = *ids, then = std::move(then)] {
        if (then)
            then(ids);
    });
    return true;
}

}  // namespace StiktoApp::StickerDrag
