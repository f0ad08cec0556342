#include "StiktoApp/AppLifecycle/StuckHolder.h"

#include "NebrikShared/Shared/Localization/Localization.h"
#include "StiktoApp/Pinning/Journal/PendingPinItem.h"
#include "StiktoApp/Pinning/Journal/PinJournalFile.h"

#include <QFile>
#include <QJsonObject>
#include <QList>

namespace StiktoApp::StuckHolder {

namespace {

using Platform::StuckProcess::State;

// A mount table's path field: space, tab, newline and backslash come as octal.
QString unescaped(const QByteArray& field)
{
    QByteArray out;
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size()) {
            bool ok = false;
            const int code = field.mid(i + 1, 3).toInt(&ok, 8);
            if (ok) {
                out += char(code);
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return QFile::decodeName(out);
}

// File systems whose reads wait on another machine or on a program: those a
// read may wait on for good. A local disk answers or fails.
bool isShare(const QByteArray& type)
{
    static const QList<QByteArray> shares = {"fuse", "nfs", "nfs4", "cifs", "smb3", "smbfs", "9p", "ceph", "afs"};
    return shares.contains(type) || type.startsWith("fuse.");
}

// The type of the file system the path lies on, as the table mounts it: the
// mount on the longest leading folder, the latest where two share one.
QByteArray typeAt(const QString& path, const QList<std::pair<QString, QByteArray>>& mounts)
{
    QByteArray type;
    qsizetype longest = -1;
    for (const auto& [point, pointType] : mounts) {
        const bool under = path == point || point == u'/' ||
                           (path.startsWith(point) && path.size() > point.size() && path[point.size()] == u'/');
        if (under && point.size() >= longest) {
            longest = point.size();
            type = pointType;
        }
    }
    return type;
}

}  // namespace

QStringList filesOnShares(const QByteArray& journal, const QByteArray& mountInfo)
{
    QList<std::pair<QString, QByteArray>> mounts;
    for (const QByteArray& line : mountInfo.split('\n')) {
        // "<id> <parent> <dev> <root> <mount point> <options> [tags...] - <type> <source> <options>"
        const QList<QByteArray> fields = line.split(' ');
        const qsizetype separator = fields.indexOf("-");
        if (fields.size() < 5 || separator < 5 || separator + 1 >= fields.size())
            continue;
        mounts.append({unescaped(fields[4]), fields[separator + 1]});
    }
    QStringList files;
    const std::optional<QList<QJsonObject>> entries = PinJournalFile::entriesOf(journal);
    if (!entries)
        return files;
    const QString fileKind = PendingPinItem::kindName(PendingPinItem::Kind::file);
    for (const QJsonObject& entry : *entries) {
        const QString path = entry.value(QStringLiteral("value")).toString();
        if (entry.value(QStringLiteral("kind")).toString() == fileKind && path.startsWith(u'/') &&
            !files.contains(path) && isShare(typeAt(path, mounts)))
            files << path;
    }
    return files;
}

std::optional<QString> message(qint64 pid, State state, bool noAnswer, const QStringList& shares)
{
    using NebrikShared::L;
    const QString process = QString::number(pid);
    // A few are enough to find the share by.
    const QString named = shares.mid(0, 3).join(QStringLiteral(", "));
    if (state == State::ended)
        return named.isEmpty() ? L(QStringLiteral("stikto.launch.holderEnded"), process)
                               : L(QStringLiteral("stikto.launch.holderEndedOnShare"), process, named);
    if (state == State::waitingInKernel && noAnswer)
        return named.isEmpty() ? L(QStringLiteral("stikto.launch.holderStuck"), process)
                               : L(QStringLiteral("stikto.launch.holderStuckOnShare"), process, named);
    return std::nullopt;
}

std::optional<QString> explain(qint64 pid, bool noAnswer, const QString& journalPath)
{
    const State state = Platform::StuckProcess::examine(pid);
    if (!message(pid, state, noAnswer, {}))
        return std::nullopt;
    QStringList shares;
    // Read only: whoever holds the folder writes nothing more while it waits.
    QFile journal(journalPath);
    if (!journalPath.isEmpty() && journal.open(QIODevice::ReadOnly)) {
        QFile mounts(QStringLiteral("/proc/self/mountinfo"));
        if (mounts.open(QIODevice::ReadOnly))
            shares = filesOnShares(journal.read(PinJournalFile::recordsAtMostBytes * 2), mounts.readAll());
    }
    return message(pid, state, noAnswer, shares);
}

}  // namespace StiktoApp::StuckHolder
