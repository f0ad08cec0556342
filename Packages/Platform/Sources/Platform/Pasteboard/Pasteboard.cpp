#include "Platform/Pasteboard/Pasteboard.h"

#include "Platform/Concurrency/MainThread.h"
#include "Platform/System/LogCategory.h"
#include "Platform/X11/X11SelectionReader.h"
#include "Platform/X11/X11Session.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHash>
#include <QMimeData>
#include <QPointer>
#include <QThreadPool>

namespace Platform {

namespace {

QClipboard* systemClipboard()
{
    return qGuiApp ? QGuiApplication::clipboard() : nullptr;
}

// Formats that carry no content: Qt's own made-up ones, and the targets of
// the X selection protocol that an owner lists beside its data.
bool isInternalFormat(const QString& format)
{
    static const QStringList protocolTargets{"TARGETS", "MULTIPLE",         "TIMESTAMP",      "SAVE_TARGETS",
                                             "DELETE",  "INSERT_SELECTION", "INSERT_PROPERTY"};
    return format.startsWith(QLatin1String("application/x-qt-")) || protocolTargets.contains(format);
}

QList<PasteboardRepresentation> splitUriList(const QByteArray& list)
{
    QList<PasteboardRepresentation> out;
    for (const QByteArray& line : list.split('\n')) {
        const QByteArray url = line.trimmed();
        if (!url.isEmpty() && !url.startsWith('#'))
            out.append({Pasteboard::uriListType, url});
    }
    return out;
}

QList<PasteboardRepresentation> read(const QMimeData* data)
{
    QList<PasteboardRepresentation> out;
    if (!data)
        return out;
    for (const QString& format : data->formats()) {
        if (isInternalFormat(format))
            continue;
        const QByteArray bytes = data->data(format);
        if (format == Pasteboard::uriListType)
            out.append(splitUriList(bytes));
        else
            out.append({format, bytes});
    }
    return out;
}

// One set of targets for the selection: the first data of each type wins, URLs
// join one list.
QMimeData* makeMimeData(const QList<PasteboardRepresentation>& representations)
{
    auto* data = new QMimeData;
    QByteArray uris;
    for (const PasteboardRepresentation& rep : representations) {
        if (rep.mimeType == Pasteboard::uriListType) {
            uris += rep.data + "\r\n";
        } else if (!data->hasFormat(rep.mimeType)) {
            data->setData(rep.mimeType, rep.data);
        }
    }
    if (!uris.isEmpty())
        data->setData(Pasteboard::uriListType, uris);
    return data;
}

}  // namespace

Pasteboard& Pasteboard::general()
{
    return withName(QStringLiteral("CLIPBOARD"));
}

Pasteboard& Pasteboard::withName(const QString& name)
{
    // Each board lives as long as the process; the registry is never destroyed,
    // so that it still refers to them at exit (a leak checker sees them kept).
    static auto* boards = new QHash<QString, Pasteboard*>;
    Pasteboard*& board = (*boards)[name];
    if (!board)
        board = new Pasteboard(name);
    return *board;
}

Pasteboard::Pasteboard(QString name) : m_name(std::move(name))
{
    if (QClipboard* board = clipboard())
        connect(board, &QClipboard::changed, this, [this](QClipboard::Mode mode) {
            if (mode == QClipboard::Clipboard)
                clipboardChanged();
        });
}

void Pasteboard::clipboardChanged()
{
    if (m_publishing)
        return;
    QClipboard* board = clipboard();
    // Qt may report our own write a second time once the server confirms it.
    if (board && board->ownsClipboard() && board->mimeData(QClipboard::Clipboard) == m_published)
        return;
    m_published = nullptr;
    m_pendingClear = false;
    m_generation.clear();
    ++m_changeCount;
    Q_EMIT changed(m_changeCount);
}

QClipboard* Pasteboard::clipboard() const
{
    return isClipboard() ? systemClipboard() : nullptr;
}

QList<PasteboardRepresentation> Pasteboard::representations() const
{
    if (m_pendingClear)
        return {};
    if (!isClipboard())
        return read(m_memory.get());
    QClipboard* board = clipboard();
    return board ? read(board->mimeData(QClipboard::Clipboard)) : QList<PasteboardRepresentation>{};
}

const QMimeData* Pasteboard::currentData() const
{
    if (m_pendingClear)
        return nullptr;
    if (!isClipboard())
        return m_memory.get();
    QClipboard* board = clipboard();
    return board ? board->mimeData(QClipboard::Clipboard) : nullptr;
}

QStringList Pasteboard::offeredTypes() const
{
    QStringList out;
    if (const QMimeData* data = currentData())
        for (const QString& format : data->formats())
            if (!format.startsWith(QLatin1String("application/x-qt")) && !out.contains(format))
                out.append(format);
    return out;
}

std::optional<QByteArray> Pasteboard::data(const QString& type, qint64 maxBytes) const
{
    const QMimeData* data = currentData();
    if (!data || !data->hasFormat(type))
        return std::nullopt;
    QByteArray bytes = data->data(type);
    if (bytes.size() > maxBytes)
        return std::nullopt;
    return bytes;
}

QString Pasteboard::text() const
{
    const QMimeData* data = currentData();
    return data ? data->text() : QString();
}

bool Pasteboard::setText(const QString& text)
{
    clearContents();
    return write({{QStringLiteral("text/plain"), text.toUtf8()}});
}

QList<PasteboardRepresentation> Pasteboard::representationsOf(const QMimeData& data)
{
    return read(&data);
}

QStringList Pasteboard::types() const
{
    QStringList out;
    for (const PasteboardRepresentation& rep : representations())
        if (!out.contains(rep.mimeType))
            out.append(rep.mimeType);
    return out;
}

bool Pasteboard::hasContent() const
{
    return !representations().isEmpty();
}

qint64 Pasteboard::clearContents()
{
    ++m_changeCount;
    m_generation.clear();
    if (!m_pendingClear) {
        m_pendingClear = true;
        QMetaObject::invokeMethod(this, &Pasteboard::flushPendingClear, Qt::QueuedConnection);
    }
    Q_EMIT changed(m_changeCount);
    return m_changeCount;
}

void Pasteboard::flushPendingClear()
{
    if (!m_pendingClear)
        return;
    m_pendingClear = false;
    publish(new QMimeData);
}

bool Pasteboard::write(const QList<PasteboardRepresentation>& representations)
{
    // Writing over content that is not of our current generation starts one.
    if (!m_pendingClear && m_published == nullptr)
        clearContents();
    const qsizetype kept = m_generation.size();
    const bool clearPending = std::exchange(m_pendingClear, false);
    m_generation.append(representations);
    if (publish(makeMimeData(m_generation)))
        return true;
    // Refused: the generation stays as it was (cleared, when it was new).
    m_generation.resize(kept);
    m_pendingClear = clearPending;
    return false;
}

bool Pasteboard::addRepresentations(const QList<PasteboardRepresentation>& representations)
{
    if (isClipboard() && !clipboard())
        return false;
    const bool ownedHere = m_pendingClear || isOwnedByThisProcess();
    QList<PasteboardRepresentation> content = m_published ? m_generation : this->representations();
    for (const PasteboardRepresentation& rep : representations) {
        const bool present = std::any_of(content.begin(), content.end(),
                                         [&](const PasteboardRepresentation& r) { return r.mimeType == rep.mimeType; });
        if (!present)
            content.append(rep);
    }
    if (!ownedHere) {
        // Taking over another program's content is a change of its own.
        ++m_changeCount;
        Q_EMIT changed(m_changeCount);
    }
    m_generation = content;
    m_pendingClear = false;
    return publish(makeMimeData(m_generation));
}

void Pasteboard::readRepresentations(const PasteboardReadLimits& limits, QObject* context,
                                     std::function<void(QList<PasteboardRepresentation>)> done) const
{
    if (!isClipboard() || m_pendingClear || !X11Session::isAvailable() || isOwnedByThisProcess()) {
        done(representations());
        return;
    }
    QThreadPool::globalInstance()->start(
        [limits, name = m_name, guard = QPointer<QObject>(context), board = this, done = std::move(done)] {
            std::optional<X11SelectionReader::Result> read = X11SelectionReader::read(name, limits);
            MainThread::post([read = std::move(read), guard, board, done] {
                if (!guard)
                    return;
                if (!read) {
                    // No connection of our own to the server: Qt's is the way left.
                    done(board->representations());
                    return;
                }
                for (const QString& note : read->notes)
                    qCInfo(lcPlatform).noquote() << "clipboard:" << note;
                done(read->representations);
            });
        });
}

bool Pasteboard::isOwnedByThisProcess() const
{
    if (!isClipboard())
        return true;
    QClipboard* board = clipboard();
    if (!board)
        return false;
    // Only X11 has other programs to own the clipboard.
    return board->ownsClipboard() || QGuiApplication::platformName() != QLatin1String("xcb");
}

bool Pasteboard::publish(QMimeData* data)
{
    if (m_refusingWrites) {
        delete data;
        return false;
    }
    if (!isClipboard()) {
        // A private pasteboard keeps its generation itself.
        m_published = data;
        m_memory.reset(data);
        return true;
    }
    QClipboard* board = clipboard();
    if (!board) {
        delete data;
        return false;
    }
    m_publishing = true;
    board->setMimeData(data, QClipboard::Clipboard);
    m_publishing = false;
    m_published = data;
    // On X11 the server may refuse the selection (another client holds a grab).
    const bool accepted = board->mimeData(QClipboard::Clipboard) == data &&
                          (QGuiApplication::platformName() != QLatin1String("xcb") || board->ownsClipboard());
    if (!accepted)
        m_published = nullptr;
    return accepted;
}

}  // namespace Platform
