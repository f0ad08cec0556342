#pragma once
// Turns typed search text into terms and filter tokens. Words split at single
// spaces, tabs, line feeds and carriage returns (a CR LF pair is one character
// and does not split; a no-break space is part of a word); double quotes make
// a phrase, and an unclosed quote runs to the end. Unquoted "today", "type:x",
// "app:x" and "is:snippet" become tokens; everything else stays a term as typed.
#include "NebrikCore/Search/SearchQuery.h"

#include <QStringView>

namespace NebrikCore::SearchQueryParser {

// Never fails.
SearchQuery parse(QStringView text);

}  // namespace NebrikCore::SearchQueryParser
