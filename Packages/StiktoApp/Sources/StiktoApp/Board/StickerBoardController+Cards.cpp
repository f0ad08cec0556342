// The board controller's picture cards: pinning them in place of pictures,
// seeing a click on one, and bringing its picture back, one at a time.
#include "NebrikShared/Capture/PinnedContent/Window/PinnedImageManager.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedImageWindowController.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "Platform/Concurrency/MainThread.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Platform/System/AlternateSignalStack.h"
#include "StiktoApp/Board/BoardFileGuard.h"
#include "StiktoApp/Board/StickerBoardController.h"
#include "StiktoApp/Board/StickerBoardRestore.h"
#include "StiktoApp/Board/StickerBoardStore.h"
#include "StiktoApp/Board/StickerPictureCard.h"
#include "StiktoApp/Groups/StickerGroupController.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QWindow>
#include <algorithm>

namespace StiktoApp {

using NebrikShared::PinnedContentPayload;
using NebrikShared::PinnedImagePayload;

namespace {

// Tells of every left press on a window, never taking it.
class WindowPresses final : public QObject {
public:
    explicit WindowPresses(std::function<void(QObject*)> pressed) : m_pressed(std::move(pressed)) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress && watched->isWindowType() &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            m_pressed(watched);
        return false;
    }

private:
    std::function<void(QObject*)> m_pressed;
};

}  // namespace

QUuid StickerBoardController::pinCard(const StickerBoardRecord& record, const std::optional<QPointF>& topLeft)
{
    const QSizeF size = StickerPictureCard::size(record);
    const bool picture = StickerPictureCard::isPicture(record);
    const QString note =
        NebrikShared::L(!picture                        ? QStringLiteral("stikto.board.textCard.click")
                        : m_pictures == Pictures::cards ? QStringLiteral("stikto.board.pictureCard.safeMode")
                                                        : QStringLiteral("stikto.board.pictureCard.click"));
    PinnedImagePayload card;
    card.image = StickerPictureCard::image(size, record.title.value_or(QString()), note, picture);
    card.title = record.title.value_or(QString());
    card.displayPointSize = size;
    NebrikShared::PinnedImageManager::PinOptions options;
    options.opacity = record.opacity;
    options.topLeft = topLeft;
    options.startsHidden = record.hidden == true;
    m_cardBeingPinned = &record;
    const QUuid id = m_c.stickers.pin(card, options);
    m_cardBeingPinned = nullptr;
    m_cards.insert(id, record);
    // Annotating, translating, copying or saving the card means its picture:
    // on the next turn, outside the press or key that asked, which the card's
    // window may be handling.
    if (NebrikShared::PinnedImageWindowController* controller = m_c.stickers.controller(id)) {
        std::weak_ptr<StickerBoardController*> weak = m_self;
        controller->standInForPicture([weak, id](NebrikShared::PinnedImageContextMenu::Action wish) {
            const auto self = weak.lock();
            if (!self)
                return;
            (*self)->m_c.scheduler.after(0, [weak, id, wish] {
                if (const auto again = weak.lock())
                    (*again)->restorePicture(id, wish);
            });
        });
    }
    return id;
}

void StickerBoardController::watchCards(bool watching)
{
    if (!watching || !QCoreApplication::instance()) {
        m_cardClicks.reset();
        return;
    }
    if (m_cardClicks)
        return;
    std::weak_ptr<StickerBoardController*> weak = m_self;
    m_cardClicks = std::make_unique<WindowPresses>([weak](QObject* window) {
        const auto self = weak.lock();
        if (!self)
            return;
        StickerBoardController& board = **self;
        for (auto card = board.m_cards.cbegin(); card != board.m_cards.cend(); ++card) {
            NebrikShared::PinnedImageWindowController* controller = board.m_c.stickers.controller(card.key());
            if (!controller || !controller->window() || controller->window()->nativeWindow() != window)
                continue;
            // Not within the press: the card's window closes on the way.
            board.m_c.scheduler.after(0, [weak, id = card.key()] {
                if (const auto again = weak.lock())
                    (*again)->restorePicture(id);
            });
            return;
        }
    });
    QCoreApplication::instance()->installEventFilter(m_cardClicks.get());
}

bool StickerBoardController::opensWhenClicked(const StickerBoardRecord& record) const
{
    return m_pictures == Pictures::cardsUntilClicked || !StickerPictureCard::isPicture(record);
}

std::optional<StickerBoardRecord> StickerBoardController::cardRecord(const QUuid& card) const
{
    const auto found = m_cards.constFind(card);
    return found == m_cards.cend() ? std::nullopt : std::optional(*found);
}

void StickerBoardController::restorePicture(const QUuid& card,
                                            std::optional<NebrikShared::PinnedImageContextMenu::Action> wish)
{
    const auto found = m_cards.constFind(card);
    if (found == m_cards.cend() || !opensWhenClicked(*found))
        return;
    if (wish)
        m_pictureWishes.insert(card, *wish);
    if (m_pictureQueue.contains(card))
        return;
    m_pictureQueue.append(card);
    restoreNextPicture();
}

void StickerBoardController::restoreNextPicture()
{
    if (m_pictureInFlight || m_pictureQueue.isEmpty())
        return;
    m_pictureInFlight = true;
    const QUuid card = m_pictureQueue.takeFirst();
    const std::optional<NebrikShared::PinnedImageContextMenu::Action> wish =
        m_pictureWishes.contains(card) ? std::optional(m_pictureWishes.take(card)) : std::nullopt;
    const auto found = m_cards.constFind(card);
    if (found == m_cards.cend() || found->text || !found->textAsset) {
        cardSwapped(swapCard(card), wish);
        return;
    }
    // A note's text, read and decoded on a worker; the digest the history
    // keys it by is taken there too (see StickerBoardStore::textAssetData).
    std::weak_ptr<StickerBoardController*> weak = m_self;
    StickerBoardStore& store = m_c.store;
    m_textReader.start([weak, &store, card, wish, name = *found->textAsset] {
        Platform::AlternateSignalStack::ensureForThisThread();
        std::optional<QString> text = store.textAssetData(name);
        Platform::MainThread::post([weak, card, wish, text = std::move(text)] {
            const auto self = weak.lock();
            if (!self)
                return;
            StickerBoardController& board = **self;
            if (!text) {
                if (const auto record = board.m_cards.constFind(card); record != board.m_cards.cend())
                    board.m_c.store.guard()->log(QStringLiteral("the text of a card could not be read: ") +
                                                 StickerPictureCard::description(*record));
                board.cardSwapped(std::nullopt, wish);
                return;
            }
            board.cardSwapped(board.swapCard(card, text), wish);
        });
    });
}

void StickerBoardController::cardSwapped(const std::optional<QUuid>& picture,
                                         const std::optional<NebrikShared::PinnedImageContextMenu::Action>& wish)
{
    std::weak_ptr<StickerBoardController*> weak = m_self;
    // The picture's window shows on the next turn; the wish waits for it.
    if (picture && wish)
        m_c.scheduler.after(0, [weak, id = *picture, action = *wish] {
            if (const auto self = weak.lock())
                if (NebrikShared::PinnedImageWindowController* controller = (*self)->m_c.stickers.controller(id))
                    controller->performContextMenuAction(action);
        });
    m_c.scheduler.after(pictureSettleDelay, [weak] {
        const auto self = weak.lock();
        if (!self)
            return;
        (*self)->m_c.cardProgressEnded();
        (*self)->m_pictureInFlight = false;
        (*self)->restoreNextPicture();
    });
}

std::optional<QUuid> StickerBoardController::swapCard(const QUuid& card, const std::optional<QString>& text)
{
    const auto found = m_cards.constFind(card);
    if (found == m_cards.cend())
        return std::nullopt;
    const StickerBoardRecord record = *found;
    StickerBoardRecord read = record;
    if (text) {
        read.text = *text;
        read.textAsset.reset();
    }
    std::optional<NebrikShared::PinnedStickerSnapshot> shown;
    for (const NebrikShared::PinnedStickerSnapshot& snapshot : m_c.stickers.snapshots())
        if (snapshot.id == card)
            shown = snapshot;
    if (!shown) {
        // Closed meanwhile.
        m_cards.remove(card);
        return std::nullopt;
    }
    const QString description = StickerPictureCard::description(record);
    m_c.cardProgress(StickerBoardRestore::picturesDetail({record}));
    const std::optional<PinnedContentPayload> content = StickerBoardCodec::payload(
        read, [this](const QString& name) { return m_c.store.assetData(name); }, m_c.resolveFile);
    if (!content) {
        m_c.store.guard()->log(QStringLiteral("the picture of a card could not be restored: ") + description);
        return std::nullopt;
    }
    NebrikShared::PinnedImageManager::PinOptions options;
    options.opacity = record.opacity;
    options.topLeft = QPointF(shown->frame.left(), shown->frame.top() + shown->frame.height());
    options.restoring = record.restoreState();
    options.startsHidden = !shown->isVisible;
    options.allowsInitialKey = shown->isVisible;
    const std::optional<QUuid> group = m_groups ? m_groups->groupID(card) : std::nullopt;
    // The picture takes the card's place as a restored sticker, not a new pin.
    m_isRestoring = true;
    m_cards.remove(card);
    const QUuid id = pinRestored([&] { return m_c.stickers.pin(*content, options); });
    if (m_restored.remove(card))
        m_restored.insert(id);
    m_c.stickers.closeSticker(card);
    m_isRestoring = false;
    if (m_groups)
        m_groups->stickerRepinned(id, group);
    m_c.store.guard()->log(QStringLiteral("restored the picture of a card: ") + description);
    if (std::none_of(m_cards.cbegin(), m_cards.cend(),
                     [this](const StickerBoardRecord& kept) { return opensWhenClicked(kept); }))
        watchCards(false);
    scheduleSave();
    return id;
}

}  // namespace StiktoApp
