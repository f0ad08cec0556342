// The pins accepted before the program ended that wait in the journal (their
// file not there, another file in its place, or not answering): told once,
// and listed in the main window beside the board's waiting stickers, where
// the person drops them or pins the file that is there now. Those whose
// content cannot be read now are told at each start and only listed: nothing
// of them was read, so nothing of them is let go.
#include "NebrikShared/Shared/Localization/Localization.h"
#include "Platform/Json/JsonCodec.h"
#include "StiktoApp/AppLifecycle/StiktoAppDelegate.h"
#include "StiktoApp/Board/BoardServices.h"
#include "StiktoApp/Board/WaitingSticker.h"

#include <QJsonDocument>
#include <QPointer>
#include <QStringList>

namespace StiktoApp {

namespace {

using Wait = PinWait;

// The row of a pin that waits: a file's name and why it waits; any other
// pin (one whose resolve stalled) as what it would have pinned.
WaitingSticker waitingSticker(const PinWaiting& waiting)
{
    using Kind = PendingPins::Item::Kind;
    const PendingPins::Item& item = waiting.item;
    WaitingSticker sticker;
    sticker.id = item.id;
    sticker.reason = WaitingSticker::Reason::unread;
    if (waiting.blocked) {
        sticker.reason = WaitingSticker::Reason::valueBlocked;
        sticker.blockedBy = waiting.blocked->text();
    }
    switch (item.kind) {
    case Kind::file:
        sticker.record.kind = StickerBoardRecord::Kind::file;
        if (item.valueFile.isEmpty()) {
            sticker.record.path = item.value;
            sticker.file = item.value;
            sticker.reason = waiting.why == Wait::fileAway      ? WaitingSticker::Reason::fileMissing
                             : waiting.why == Wait::fileChanged ? WaitingSticker::Reason::fileChanged
                                                                : WaitingSticker::Reason::fileNotAnswering;
        }
        break;
    case Kind::url: sticker.record.kind = StickerBoardRecord::Kind::link; break;
    case Kind::record:
        try {
            sticker.record = StickerBoardRecord::fromJson(QJsonDocument::fromJson(item.value.toUtf8()).object());
        } catch (const Platform::Json::DecodingError&) {
            sticker.record.kind = StickerBoardRecord::Kind::text;
        }
        break;
    case Kind::text:
    case Kind::offer: sticker.record.kind = StickerBoardRecord::Kind::text; break;
    }
    return sticker;
}

}  // namespace

PinIntake::Desk StiktoAppDelegate::withWaitingPins(PinIntake::Desk desk)
{
    const QPointer<StiktoAppDelegate> weak(this);
    desk.resumed = [weak](const QList<PinWaiting>& waiting) {
        if (!weak)
            return;
        // A file that did not answer may be on a share not connected, as one not there.
        QStringList away;
        QStringList changed;
        QList<ValueBlocked> blocked;
        for (const PinWaiting& each : waiting)
            if (each.blocked)
                blocked.append(*each.blocked);
            else if (each.item.kind == PendingPins::Item::Kind::file && each.item.valueFile.isEmpty())
                (each.why == Wait::fileChanged ? changed : away).append(each.item.value);
        weak->m_board->tellPinsWaiting(away, changed);
        // At each start while they wait: what they hold is out of reach until
        // the person mends what stands in the way.
        if (!blocked.isEmpty())
            weak->tellAtStart(NebrikShared::LPlural(QStringLiteral("stikto.pending.valuesBlocked"), int(blocked.size()),
                                                    {blocked.first().text()}));
        if (!waiting.isEmpty())
            weak->interfaceChanged();
    };
    desk.waitingChanged = [weak] {
        if (weak)
            weak->interfaceChanged();
    };
    return desk;
}

MainWindowActions StiktoAppDelegate::withWaitingPins(MainWindowActions actions)
{
    const QPointer<StiktoAppDelegate> weak(this);
    actions.waitingPins = [weak] {
        QList<WaitingSticker> stickers;
        if (weak)
            for (const PinWaiting& waiting : weak->m_intake->journal().waiting())
                stickers.append(waitingSticker(waiting));
        return stickers;
    };
    actions.dropWaitingPin = [weak](const QUuid& id) {
        if (weak)
            weak->m_intake->dropWaiting(id);
    };
    actions.pinInPlaceOfWaiting = [weak](const QUuid& id) {
        if (weak)
            weak->m_intake->pinInPlaceOfWaiting(id);
    };
    return actions;
}

}  // namespace StiktoApp
