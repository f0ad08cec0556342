#pragma once
// What a translation card shows besides its engines, look-ups, copy marks and
// text size, as its views read it. The card's model writes it and announces
// every change; nothing else does.
#include "NebrikCore/Translation/TextBlock.h"
#include "NebrikCore/Translation/TranslationCardLayout.h"
#include "NebrikCore/Translation/TranslationLanguagePolicy.h"

#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>
#include <optional>

namespace NebrikShared {

struct TranslationCardState {
    enum class Phase { recognizing, ready, empty };
    // The language hint: hidden, or shown and whether this card counted it.
    enum class LanguageHint { hidden, shown, counted };

    // The region's picture (none for a card re-opened from the history) and
    // where it was on screen.
    QImage image;
    QRectF screenRect;
    Phase phase = Phase::recognizing;
    QList<NebrikCore::TextBlock> blocks;
    // The editable source, and whether it differs from what was recognised.
    QString sourceDraft;
    bool sourceWasEdited = false;
    QString selectedProviderID;
    // The languages of the last run (or asked for) and their label.
    std::optional<NebrikCore::TranslationLanguagePair> lastPair;
    QString pairLabel;
    NebrikCore::TranslationCardLayout layout = NebrikCore::TranslationCardLayout::vertical;
    // Set by the panel: whether the card's content scrolls.
    bool contentScrolls = false;
    bool isKeptOnScreen = false;
    LanguageHint languageHint = LanguageHint::hidden;

    bool showsLanguageHint() const { return languageHint != LanguageHint::hidden; }
};

}  // namespace NebrikShared
