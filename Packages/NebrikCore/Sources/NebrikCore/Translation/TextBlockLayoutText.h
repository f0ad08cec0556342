#pragma once
// Blocks rendered back into one plain text that keeps their layout: one line per
// block, indented two spaces per level, its list marker put back, and a blank
// line where the gap to the block above is more than 1.35 line heights. Pure
// functions: any thread.
#include "NebrikCore/Translation/TextBlock.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace NebrikCore::TextBlockLayoutText {

inline constexpr double paragraphGapRatio = 1.35;
inline const QString indentUnit = QStringLiteral("  ");

// The blocks' own texts.
QString render(const QList<TextBlock>& blocks);
// Each block's text replaced by the translation at its index; blocks without
// one (a shorter list) keep their own text, surplus translations are ignored.
QString render(const QList<TextBlock>& blocks, const QStringList& translations);

}  // namespace NebrikCore::TextBlockLayoutText
