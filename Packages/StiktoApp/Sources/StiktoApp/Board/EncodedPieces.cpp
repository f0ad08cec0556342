#include "StiktoApp/Board/EncodedPieces.h"

#include "StiktoApp/Board/BoardCopiesAside.h"

namespace StiktoApp {

EncodedPiece EncodedPiece::of(QByteArray bytes)
{
    std::optional<QSet<QString>> names = BoardCopiesAside::namesIn(bytes);
    return {std::move(bytes), std::move(names)};
}

EncodedFileJoiner::EncodedFileJoiner(const EncodedPiece& empty, qsizetype listAt, QByteArrayView separator,
                                     QByteArrayView afterLast, qsizetype pieces)
    : m_separator(separator), m_afterLast(afterLast), m_empty(empty), m_listAt(listAt), m_names(empty.names)
{
    m_pieces.reserve(pieces);
}

void EncodedFileJoiner::unite(const std::optional<QSet<QString>>& names)
{
    if (!m_names)
        return;
    if (!names)
        m_names.reset();
    else
        m_names->unite(*names);
}

void EncodedFileJoiner::append(const EncodedPiece& piece)
{
    unite(piece.names);
    m_pieces.append(piece);
}

EncodedFile EncodedFileJoiner::finish()
{
    const QByteArrayView whole(m_empty.bytes);
    qsizetype size = whole.size();
    for (const EncodedPiece& piece : std::as_const(m_pieces))
        size += piece.bytes.size() + m_separator.size();
    QByteArray bytes;
    bytes.reserve(size + m_afterLast.size());
    bytes.append(whole.first(m_listAt));
    for (qsizetype i = 0; i < m_pieces.size(); ++i) {
        bytes.append(m_pieces[i].bytes);
        bytes.append(i + 1 < m_pieces.size() ? m_separator : m_afterLast);
    }
    bytes.append(whole.sliced(m_listAt));
    // As BoardCopiesAside::namesIn: too many names are none.
    if (m_names && m_names->size() > BoardCopiesAside::maximumNames)
        m_names.reset();
    return {std::move(bytes), std::move(m_names)};
}

QByteArray nestedPretty(QByteArrayView written, int depth)
{
    if (written.endsWith('\n'))
        written.chop(1);
    const QByteArray indent(4 * depth, ' ');
    QByteArray nested;
    nested.reserve(written.size() + written.size() / 8 + indent.size());
    nested.append(indent);
    qsizetype from = 0;
    for (qsizetype end = written.indexOf('\n'); end >= 0; end = written.indexOf('\n', from)) {
        nested.append(written.sliced(from, end + 1 - from));
        nested.append(indent);
        from = end + 1;
    }
    nested.append(written.sliced(from));
    return nested;
}

}  // namespace StiktoApp
