#pragma once
// The cards a board shows in its stickers' places (see StickerBoardController):
// a picture's that showing ended Stikto (KeptPictureCards), and every
// picture's in safe mode; a note's while its text is left in its file. Each
// card keeps its record as board.json holds it. A press on a card (or
// annotating, translating, copying or saving it) asks for its sticker, which
// takes the card's place, one card at a time, pictureSettleDelay apart; a
// note's text is read on a worker thread first (a note of 60 MB took the main
// thread half a second), and the card stays until it is read. A picture kept
// as a card is shown only once the person says so (confirmShowing), and stays
// kept until it is back whole.
//
// Main thread only. The callbacks scheduled and posted do nothing once the
// cards are gone.
#include "NebrikShared/Capture/PinnedContent/Models/PinnedImageContextMenu.h"
#include "StiktoApp/AppLifecycle/RunEvidence.h"
#include "StiktoApp/Board/KeptPictureCards.h"
#include "StiktoApp/Board/StickerBoardCollaborators.h"
#include "StiktoApp/Board/StickerBoardRecord.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QSet>
#include <QThreadPool>
#include <QUuid>
#include <functional>
#include <memory>
#include <optional>

namespace StiktoApp {

class BoardCards {
public:
    using Wish = NebrikShared::PinnedImageContextMenu::Action;

    // What the board lends its cards.
    struct Board {
        StickerBoardCollaborators& c;
        // Whether a press on a picture's card brings its picture back; kept
        // pictures' cards open unless cards stay cards (safe mode).
        std::function<bool()> picturesOpen;
        std::function<bool()> cardsStay;
        // Pins the sticker that takes a card's place (`pin` pins it) as the
        // board's own restore pins one, and closes the card; answers the sticker.
        std::function<QUuid(const QUuid& card, const std::function<QUuid()>& pin)> takePlace;
    };

    explicit BoardCards(Board board);
    ~BoardCards();
    BoardCards(const BoardCards&) = delete;
    BoardCards& operator=(const BoardCards&) = delete;

    // Pins the record's card at the place (y-up screen points; none: where
    // new stickers go); answers its sticker.
    QUuid pin(const StickerBoardRecord& record, const std::optional<QPointF>& topLeft);
    // The record of the card being pinned; none outside the pin of a card.
    const StickerBoardRecord* beingPinned() const { return m_beingPinned; }
    // The record a card stands for, while it is a card.
    std::optional<StickerBoardRecord> record(const QUuid& card) const;
    // The stickers shown as cards, in no particular order.
    QList<QUuid> ids() const { return m_records.keys(); }
    // Asks for the card's sticker: brought back after the ones asked for
    // before, one at a time. Nothing when the sticker is no card or stays a
    // card. With a wish, the sticker does it once it is back.
    // A kept picture's card asks confirmShowing first, unless `confirmed`.
    void open(const QUuid& card, std::optional<Wish> wish = std::nullopt, bool confirmed = false);
    // Sees presses on the cards from now on while any card opens when
    // pressed (once the board is restored).
    void watch();

    // Before the board is read: how the run before ended, which the kept
    // pictures take in once it is (see KeptPictureCards).
    void keepAfter(RunEvidence previous, QString thisRun);
    // Once board.json is read, before any of its pictures is decoded.
    void boardRead(const QList<StickerBoardRecord>& records);
    // Whether the record's picture comes back as a card, kept so.
    bool keeps(const StickerBoardRecord& record) const { return m_kept.holds(record); }
    // Whether the card is a kept picture's that shows once the person says so.
    bool isKept(const QUuid& card) const;
    // Asks the person whether to show a kept picture (its title given);
    // `answered` gets the answer. None: kept pictures stay cards.
    std::function<void(const QString& title, std::function<void(bool show)> answered)> confirmShowing;

private:
    // Whether a press on the record's card brings back its sticker: a
    // text's always, a picture's unless cards stay cards.
    bool opensWhenPressed(const StickerBoardRecord& record) const;
    void openNext();
    // After a card's sticker took its place (or did not): the wish, and the
    // next card after pictureSettleDelay.
    void swapped(const std::optional<QUuid>& sticker, const std::optional<Wish>& wish);
    // The card's sticker; none when it could not be brought back. With the
    // text of a note's card, read already.
    std::optional<QUuid> swap(const QUuid& card, const std::optional<QString>& text = std::nullopt);
    void watchPresses(bool watching);

    Board m_board;
    const StickerBoardRecord* m_beingPinned = nullptr;
    // Each card's record as board.json holds it.
    QHash<QUuid, StickerBoardRecord> m_records;
    QList<QUuid> m_queue;
    QHash<QUuid, Wish> m_wishes;
    bool m_inFlight = false;
    // The kept cards whose question is open.
    QSet<QUuid> m_asking;
    KeptPictureCards m_kept;
    std::optional<std::pair<RunEvidence, QString>> m_previousRun;
    // Sees the presses on cards while there are any.
    std::unique_ptr<QObject> m_presses;
    // Scheduled and posted callbacks hold this weakly.
    std::shared_ptr<BoardCards*> m_self;
    // Reads the text of a note's card; last, so that it is joined first.
    QThreadPool m_textReader;
};

}  // namespace StiktoApp
