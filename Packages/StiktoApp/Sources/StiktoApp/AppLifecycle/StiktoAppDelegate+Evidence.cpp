// How the run before this one ended decides what this start holds back of
// the board: the pictures come back as they were unless showing one ended
// Stikto, now or at an earlier start.
#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/System/LaunchDiagnostics.h"
#include "StiktoApp/AppLifecycle/RunEvidence.h"
#include "StiktoApp/AppLifecycle/StiktoAppDelegate.h"
#include "StiktoApp/Board/StickerBoardRestore.h"

#include <QPointer>

namespace StiktoApp {

namespace LaunchDiagnostics = NebrikShared::LaunchDiagnostics;

void StiktoAppDelegate::restorePicturesWithCare()
{
    // A picture that brings the program down must not bring down every start
    // after it: the pictures the evidence names, and those it named at
    // earlier starts, come back as cards (see KeptPictureCards), each shown
    // once the person says so; every other picture comes back as it was.
    using Pictures = StickerBoardController::Pictures;
    const RunEvidence evidence = RunEvidence::read();
    const QString stage = LaunchDiagnostics::escapeControlCharacters(evidence.stage);
    BoardCards& cards = m_board->board().pictureCards();
    cards.keepAfter(evidence, LaunchDiagnostics::runId());
    const QPointer<StiktoAppDelegate> weak(this);
    cards.confirmShowing = [weak](const QString& title, std::function<void(bool show)> answered) {
        if (!weak || !weak->m_environment.offerChoices) {
            answered(false);
            return;
        }
        // Keeping the card is the default, and closing the question keeps it too.
        weak->m_environment.offerChoices(NebrikShared::L(QStringLiteral("stikto.board.pictureCard.warning"), title),
                                         {{NebrikShared::L(QStringLiteral("stikto.board.pictureCard.show")),
                                           [answered] { answered(true); }},
                                          {NebrikShared::L(QStringLiteral("stikto.board.pictureCard.keep")),
                                           [answered] { answered(false); }, true}});
    };
    if (evidence.safeMode) {
        m_board->board().setPictures(Pictures::cards);
        LaunchDiagnostics::log(QStringLiteral("safe mode: pictures come back as cards and stay cards"));
    } else if (evidence.ending == RunEvidence::Ending::crashed) {
        LaunchDiagnostics::log(QStringLiteral("the previous run crashed, at \"") + stage +
                               QStringLiteral("\": a picture named there comes back as a card until it is shown"));
    } else if (evidence.ending == RunEvidence::Ending::early) {
        LaunchDiagnostics::log(QStringLiteral("the previous run ended early, at \"") + stage +
                               QStringLiteral("\": pictures come back as pictures, but one named at %1 such "
                                              "ends in a row as a card")
                                   .arg(RunEvidence::endsInARow));
    }
}

}  // namespace StiktoApp
