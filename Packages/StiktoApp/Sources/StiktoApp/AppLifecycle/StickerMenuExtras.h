#pragma once
// The application's own items in a sticker's context menu, built anew each time
// the menu opens and capturing that moment's state: for a note, a switch
// between plain text and code; for a colour sticker, a copy-as submenu (hex,
// rgb, hsl); for the card of a picture kept as a card, Show Picture…, which
// asks first; for every sticker, a move-to-group submenu whose last item
// creates a group through a name prompt.
//
// Items are plain values (titles, checks, colour dots, actions, submenus);
// UI/StickerMenuActions turns them into menu actions. Every action reaches the
// stickers and groups through Services, which answer nothing once their owner
// is gone. Main thread only.
#include <QColor>
#include <QList>
#include <QString>
#include <QUuid>
#include <functional>
#include <optional>

namespace NebrikShared {
class PinnedImageManager;
}
namespace Platform {
class Pasteboard;
}

namespace StiktoApp {

class StickerGroupController;

struct StickerMenuItem {
    QString title;
    bool isChecked = false;
    // The colour dot of a group.
    std::optional<QColor> dot;
    // None for a submenu's own item and for separators.
    std::function<void()> action;
    QList<StickerMenuItem> submenu;
    bool isSeparator = false;

    static StickerMenuItem separator()
    {
        StickerMenuItem item;
        item.isSeparator = true;
        return item;
    }
};

class StickerMenuExtras {
public:
    struct Services {
        std::function<NebrikShared::PinnedImageManager*()> stickers;
        std::function<StickerGroupController*()> groups;
        Platform::Pasteboard* pasteboard = nullptr;
        // Asks for a new group's name, starting from the default one; nothing
        // when cancelled. Runs modally, while the stickers are lowered.
        std::function<std::optional<QString>(const QString& defaultName)> askNewGroupName;
        // Whether the sticker is the card of a picture kept as a card, and
        // asking to show its picture (BoardCards::isKept, open).
        std::function<bool(const QUuid& sticker)> isKeptCard;
        std::function<void(const QUuid& sticker)> showPicture;
    };

    explicit StickerMenuExtras(Services services) : m_services(std::move(services)) {}

    // The kind's items followed by the move-to-group submenu.
    QList<StickerMenuItem> items(const QUuid& sticker) const;
    // The kind's items: none for a sticker that is not live.
    QList<StickerMenuItem> stickerMenuExtras(const QUuid& sticker) const;
    StickerMenuItem moveToGroupItem(const QList<QUuid>& stickers) const;
    // Asks for a name and creates a group holding the stickers; a cancelled
    // prompt or a blank name changes nothing.
    void promptNewGroup(const QList<QUuid>& stickers) const;

private:
    Services m_services;
};

}  // namespace StiktoApp
