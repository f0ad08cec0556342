#pragma once
// The system clipboard (the X11 CLIPBOARD selection) as a pasteboard: its
// content as a list of representations (a MIME type with its bytes), a change
// count of our own, and writes.
//
// The change count advances once on every change of the selection (another
// program taking it over, reported by XFixes through Qt) and synchronously on
// this program's own writes: clearing starts a new generation, and the writes
// that follow it fill that generation without advancing the count again. The
// selection itself changes once per write: a clear that no write follows
// empties it on the next turn of the event loop.
#include <QByteArray>
#include <QList>
#include <QMimeData>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QClipboard;
class QMimeData;

namespace Platform {

struct PasteboardRepresentation {
    QString mimeType;
    QByteArray data;
    friend bool operator==(const PasteboardRepresentation&, const PasteboardRepresentation&) = default;
};

// How much of another program's offer is read (see X11SelectionReader): text
// types up to `textBytes` (and one byte more, to tell that it was longer),
// other types up to `otherBytes` or not at all, `totalBytes` in all, within
// `timeoutSeconds`.
struct PasteboardReadLimits {
    qint64 textBytes = 262144;
    qint64 otherBytes = qint64(256) * 1024 * 1024;
    qint64 totalBytes = qint64(320) * 1024 * 1024;
    double timeoutSeconds = 10;
};

class Pasteboard : public QObject {
    Q_OBJECT
public:
    // The MIME type of one URL of a text/uri-list; each listed URL becomes one
    // representation of this type whose data is the URL's encoded text.
    static inline const QString uriListType = QStringLiteral("text/uri-list");

    static Pasteboard& general();
    // A pasteboard of this program's own; the name "CLIPBOARD" gives general().
    static Pasteboard& withName(const QString& name);
    QString name() const { return m_name; }

    // True when the content was written by this program (through this layer or
    // straight through Qt), false when another program owns it.
    bool isOwnedByThisProcess() const;

    qint64 changeCount() const { return m_changeCount; }

    // The content in the order its owner offers it. Qt's own internal formats are
    // left out; a text/uri-list becomes one representation per URL.
    QList<PasteboardRepresentation> representations() const;
    // The content as representations() gives it, handed to `done` on the main
    // thread unless `context` is gone by then. Another program's content of the
    // system clipboard on X11 is read within `limits` over a connection of its
    // own on a worker thread, so that a large or slow offer never holds up the
    // event loop; `done` then runs on a later turn. Anything else is read at
    // once and `done` runs before this returns. Main thread.
    void readRepresentations(const PasteboardReadLimits& limits, QObject* context,
                             std::function<void(QList<PasteboardRepresentation>)> done) const;
    // Any content in Qt's form (a drop, say), read as representations() reads
    // the clipboard's.
    static QList<PasteboardRepresentation> representationsOf(const QMimeData& data);
    // The MIME types on offer, as the owner lists them.
    QStringList types() const;
    bool hasContent() const;
    // The MIME types on offer without reading any data (Qt's internal formats
    // left out): cheap enough for every paste key.
    QStringList offeredTypes() const;
    // The bytes of one type only, when the owner offers it and they are at
    // most maxBytes long; nothing otherwise.
    std::optional<QByteArray> data(const QString& type, qint64 maxBytes) const;
    // The plain text on offer, as Qt reads it (text/plain, UTF-8); empty when
    // there is none.
    QString text() const;

    // Starts a new, empty generation and answers its change count.
    qint64 clearContents();
    // Adds representations to the current generation; a type that is already
    // there keeps its first data (text/uri-list entries are joined into one
    // list). False when the window system refuses the clipboard.
    bool write(const QList<PasteboardRepresentation>& representations);
    // Adds representations of new types to the content as it is now, whoever
    // wrote it. The count advances only when the content was another
    // program's.
    bool addRepresentations(const QList<PasteboardRepresentation>& representations);
    // A new generation of plain text alone (text/plain, UTF-8), over whatever
    // was there; false when the window system refuses the clipboard.
    bool setText(const QString& text);

    // Makes every later write fail as a window system that refuses the clipboard
    // would, until called with false. Tests only.
    void setRefusingWritesForTesting(bool refusing) { m_refusingWrites = refusing; }

Q_SIGNALS:
    void changed(qint64 changeCount);

private:
    explicit Pasteboard(QString name);
    bool isClipboard() const { return m_name == QLatin1String("CLIPBOARD"); }
    QClipboard* clipboard() const;
    const QMimeData* currentData() const;
    void clipboardChanged();
    bool publish(QMimeData* data);
    void flushPendingClear();

    QString m_name;
    qint64 m_changeCount = 0;
    // The data we handed to the clipboard last; a change that leaves it in place
    // is the echo of our own write.
    const QMimeData* m_published = nullptr;
    bool m_publishing = false;
    bool m_pendingClear = false;
    bool m_refusingWrites = false;
    QList<PasteboardRepresentation> m_generation;
    // The content of a private pasteboard.
    std::unique_ptr<QMimeData> m_memory;
};

}  // namespace Platform
