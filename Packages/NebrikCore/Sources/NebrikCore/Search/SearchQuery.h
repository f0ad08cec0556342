#pragma once
// A parsed search: the plain terms in typed order with their case as typed, and
// the recognised filter tokens.
#include "NebrikCore/Search/SearchToken.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace NebrikCore {

struct SearchQuery {
    QStringList terms;
    QList<SearchToken> tokens;

    // No terms and no tokens.
    static const SearchQuery& empty();
    bool isEmpty() const { return terms.isEmpty() && tokens.isEmpty(); }

    friend bool operator==(const SearchQuery&, const SearchQuery&) = default;
};

size_t qHash(const SearchQuery& query, size_t seed = 0);

}  // namespace NebrikCore
