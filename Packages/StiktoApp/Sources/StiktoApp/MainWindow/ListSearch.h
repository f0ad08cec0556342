#pragma once
// The search of the main window's lists: the query is lower-cased (full,
// locale-independent case mapping) and split at white space; a row matches when
// its lower-cased haystack contains every term. The same terms mark the places
// in a shown text that the list highlights.
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <memory>
#include <optional>

namespace StiktoApp::ListSearch {

// A text left in its file, as UTF-8 (a note past what one start reads of
// texts, see StickerBoardStore::restoreTextBudget): searched where it lies, a
// stretch at a time, never held whole.
struct TextFile {
    QString path;
    // Its size when the row was made.
    qint64 bytes = 0;
    friend bool operator==(const TextFile&, const TextFile&) = default;

    // The regular file at the path (no symbolic link), with its size; nothing
    // when there is none.
    static std::optional<TextFile> at(const QString& path);
};

// Full, locale-independent lower-casing, quick for ASCII text.
QString lowercased(QStringView text);
// What a row is searched by: its parts joined with line feeds, lower-cased.
// Rows are remade whenever a sticker or the history changes, and lower-casing
// a note of megabytes then, on the main thread, would hold the event loop
// with nobody searching; lowering every such note at the first search held it
// as long. So a haystack of more than `workerThreshold` units is lowered on a
// worker of the global thread pool as soon as it is made, and a haystack made
// again of the very same strings (a history remade after one pin) takes the
// lowering already done or under way instead of starting another. A smaller
// one is lowered the first time a search asks for it. A haystack may end in a
// text left in its file, its last part, which is read only in stretches when
// searched (see stretchContains) and never lowered whole: text() leaves it out. A search that comes
// before a worker has started lowers the text itself; one that comes while a
// worker is at it waits for that worker. A part of more than
// `workerThreshold` units is lowered once for every haystack made of that very
// string meanwhile (a note's row in the sticker list and in the history), and
// a part that lowering leaves as it is (a note of NUL characters, or of
// lower-case words) is kept without a copy. Copies share what was lowered; made
// on the main thread only, searched there or, through copies, on workers.
class Haystack {
public:
    // UTF-16 units of all parts together.
    static constexpr qsizetype workerThreshold = 64 * 1024;

    Haystack() = default;
    explicit Haystack(QStringList parts, std::optional<TextFile> file = std::nullopt);

    // The parts joined with line feeds, lower-cased: the same as lower-casing
    // the joined text, since no case mapping looks across a line feed, but
    // each part apart, so that one character outside ASCII in a title does
    // not send a note of megabytes through the slow path.
    const QString& text() const;
    // Whether text() is at hand without lowering or waiting (for tests and
    // benchmarks).
    bool isLowered() const;
    // Tells this haystack and its copies from every other made in the
    // process, never reused; 0 for one made of nothing.
    quint64 identity() const;
    // UTF-16 units of all parts together, before lowering, and the bytes of
    // the text file.
    qsizetype size() const;
    qsizetype partCount() const;
    // UTF-16 units of one part, before lowering; bytes of the text file.
    qsizetype partSize(qsizetype index) const;
    // One part lower-cased, lowering it first when nobody has; empty for the
    // text file. Any thread, as long as it holds a copy of the haystack.
    const QString& loweredPart(qsizetype index) const;
    // The text left in its file, the last part; none for most.
    const std::optional<TextFile>& file() const;
    // Whether the part is the text file.
    bool isFilePart(qsizetype index) const;

    friend bool operator==(const Haystack& a, const Haystack& b);
    // Looks into each part apart, joining nothing.
    friend bool matches(const Haystack& haystack, const QStringList& terms);

    // What copies share (opaque).
    struct Lowered;

private:
    std::shared_ptr<Lowered> m_lowered;
};

// The lower-cased terms of the query between runs of white space and line
// breaks; empty for a blank query.
QStringList terms(QStringView query);
// Whether the text holds the term, unit for unit: the same answer as
// QStringView::contains(term, Qt::CaseSensitive), a few times quicker on long
// texts (first and last unit compared at eight places at once).
bool contains(QStringView text, QStringView term);
// Whether the file's text holds the (lower-cased) term at a place that starts
// within `bytes` bytes from byte `from`, or at any place from there on with
// `toTheEnd`: the bytes are read, a character cut at either end made whole,
// and lowered apart from the rest, so a stretch costs its own size whatever the
// file's. False when the file cannot be read. Any thread.
bool stretchContains(const TextFile& file, qint64 from, qint64 bytes, bool toTheEnd, QStringView term);
// What a row shows of a text left in its file: the start of its text, read
// at most `bytes` bytes far (a character cut there left out), and whether the
// text runs on past it.
struct FileStart {
    static constexpr qint64 bytes = 16 * 1024;
    QString text;
    bool runsOn = false;
};
// Nothing when the file cannot be read (or is empty). Any thread.
std::optional<FileStart> start(const TextFile& file);
// True when the haystack (already lower case) contains every term; always true
// without terms.
bool matches(QStringView haystack, const QStringList& terms);
// The same, lowering the haystack only when there is a term to look for.
bool matches(const Haystack& haystack, const QStringList& terms);

// A stretch of a shown text, in UTF-16 units of that text.
struct Range {
    qsizetype start = 0;
    qsizetype length = 0;
    friend bool operator==(const Range&, const Range&) = default;
};
// Every occurrence of any term in the text, compared case-insensitively as the
// search compares; overlapping or touching occurrences merge into one range,
// ranges in text order.
QList<Range> highlights(QStringView text, const QStringList& terms);

}  // namespace StiktoApp::ListSearch
