#include "Platform/System/StuckProcess.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

namespace Platform::StuckProcess {

namespace {

// The first line of a small file of /proc; empty when it cannot be read.
QByteArray firstLine(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return {};
    return file.readLine(4096).trimmed();
}

}  // namespace

QChar stateOf(const QByteArray& statLine)
{
    const qsizetype close = statLine.lastIndexOf(')');
    if (close < 0 || close + 2 >= statLine.size())
        return {};
    return QChar::fromLatin1(statLine.at(close + 2));
}

State examine(qint64 pid, const QString& proc)
{
    if (pid <= 0)
        return State::gone;
    const QString root = proc + u'/' + QString::number(pid);
    const QChar first = stateOf(firstLine(root + QStringLiteral("/stat")));
    if (first.isNull())
        return State::gone;
    bool othersAlive = false;
    bool waiting = false;
    const QStringList tasks = QDir(root + QStringLiteral("/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& task : tasks) {
        const QString taskRoot = root + QStringLiteral("/task/") + task;
        const QChar state = stateOf(firstLine(taskRoot + QStringLiteral("/stat")));
        if (state.isNull())
            continue;
        if (task != QString::number(pid) && state != u'Z' && state != u'X')
            othersAlive = true;
        waiting = waiting || state == u'D';
    }
    waiting = waiting || first == u'D';
    if (first == u'Z' || first == u'X')
        return othersAlive ? State::ended : State::gone;
    return waiting ? State::waitingInKernel : State::running;
}

}  // namespace Platform::StuckProcess
