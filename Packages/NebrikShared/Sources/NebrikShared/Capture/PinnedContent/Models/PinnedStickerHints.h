#pragma once
// A sticker's hover hint, made of a few short sentences: one a line, so that
// the hint is as wide as its longest sentence and fits beside a sticker at the
// edge of a screen instead of running past it.
#include <QStringList>

namespace NebrikShared::PinnedStickerHints {

inline QString lines(const QStringList& sentences)
{
    QStringList kept;
    for (const QString& sentence : sentences)
        if (const QString trimmed = sentence.trimmed(); !trimmed.isEmpty())
            kept.append(trimmed);
    return kept.join(u'\n');
}

}  // namespace NebrikShared::PinnedStickerHints
