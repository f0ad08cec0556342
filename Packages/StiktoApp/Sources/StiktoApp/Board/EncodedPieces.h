#pragma once
// A file of records (board.json, history.json) made of pieces: the text of each
// record as it stands in the file, and the asset names that text holds as
// BoardCopiesAside::namesIn finds them. Between two saves of a large board
// almost every record is the same as at the last one: its text and its names
// are used again rather than made and scanned again.
//
// The names of the whole file are those of its pieces together: in the file
// each record stands apart from the next (a comma, spaces), so that a scan of
// the whole finds in it what a scan of it alone finds.
#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QMultiHash>
#include <QSet>
#include <QString>
#include <optional>
#include <utility>

namespace StiktoApp {

struct EncodedPiece {
    QByteArray bytes;
    // Nothing when the bytes hold more than BoardCopiesAside::maximumNames.
    std::optional<QSet<QString>> names;

    // The bytes and the names they hold.
    static EncodedPiece of(QByteArray bytes);
};

// The text of a whole file, and the asset names it holds: what
// BoardCopiesAside::namesIn answers of the text, nothing when too many.
struct EncodedFile {
    QByteArray bytes;
    std::optional<QSet<QString>> names;
};

// Joins a file from `empty`, the file with no records, whose list of records
// goes at `listAt` of its bytes: each record's piece followed by `separator`
// but the last, which is followed by `afterLast`.
class EncodedFileJoiner {
public:
    EncodedFileJoiner(const EncodedPiece& empty, qsizetype listAt, QByteArrayView separator, QByteArrayView afterLast,
                      qsizetype pieces);
    void append(const EncodedPiece& piece);
    EncodedFile finish();

private:
    void unite(const std::optional<QSet<QString>>& names);

    QByteArrayView m_separator;
    QByteArrayView m_afterLast;
    QList<EncodedPiece> m_pieces;
    EncodedPiece m_empty;
    qsizetype m_listAt = 0;
    std::optional<QSet<QString>> m_names;
};

// The text of a value written pretty-printed on its own (Platform::Json::write),
// as it stands in a list `depth` levels down: every line indented four spaces
// a level further, and no line end after it.
QByteArray nestedPretty(QByteArrayView written, int depth);

// The pieces of the records of the last file made, by a hash of each record:
// a piece is used again only for a record equal to the one it was made of.
// Holds the records of the last file made alone (and, after one that was not
// made, those met in it until the next is).
template <typename Item>
class PieceCache {
public:
    // The piece of the item: the one made for an equal item before, else
    // make(item); kept for the next file either way. Throws what make throws.
    template <typename Make>
    EncodedPiece piece(const Item& item, size_t hash, Make&& make)
    {
        const auto [begin, end] = m_kept.equal_range(hash);
        for (auto it = begin; it != end; ++it)
            if (it->item == item) {
                it->file = m_file;
                return it->piece;
            }
        EncodedPiece made = EncodedPiece::of(make(item));
        m_kept.insert(hash, {item, made, m_file});
        return made;
    }
    // The file was made of the pieces asked for since the last: only those
    // are kept.
    void made()
    {
        m_kept.removeIf([this](const auto& it) { return it->file != m_file; });
        ++m_file;
    }
    // The file was not made: the pieces stay until the next one is.
    void abandoned() { ++m_file; }
    qsizetype size() const { return m_kept.size(); }

private:
    struct Kept {
        Item item;
        EncodedPiece piece;
        // The last file it was asked for in.
        quint64 file = 0;
    };
    QMultiHash<size_t, Kept> m_kept;
    quint64 m_file = 0;
};

// How a store encodes its file: from the pieces of its last save, or, turned
// off as a reference, every record anew and the whole text scanned for its
// names, as before the pieces were kept. `Document` has encode(Pieces&) and
// encode(); either throws what they throw.
template <typename Document, typename Pieces>
class FileEncoding {
public:
    EncodedFile encode(const Document& document)
    {
        if (m_reusing)
            return document.encode(m_pieces);
        EncodedPiece whole = EncodedPiece::of(document.encode());
        return {std::move(whole.bytes), std::move(whole.names)};
    }
    void setReusingPieces(bool reusing) { m_reusing = reusing; }

private:
    Pieces m_pieces;
    bool m_reusing = true;
};

}  // namespace StiktoApp
