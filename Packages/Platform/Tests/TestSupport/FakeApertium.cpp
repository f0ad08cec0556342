#include "TestSupport/FakeApertium.h"

#include "TestSupport/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace TestSupport {

namespace {

const char* kScript = R"(#!/bin/bash
here=$(cd "$(dirname "$0")/.." && pwd)
{ for a in "$@"; do printf '%s\x1f' "$a"; done; printf '\n'; } >> "$here/argv.log"
behaviour=$(cat "$here/behaviour" 2>/dev/null || echo echo)
case "$behaviour" in
  echo) sed -e 's/<div>/<div> T:/g' ;;
  fail) cat > /dev/null; echo "Error: the pair is broken"; exit 1 ;;
  noisy) cat > /dev/null; printf 'Error:\033[2J\033[31m red\r\n\ttab\001\377\xe2\x80\xae evil\n' >&2
    head -c 100000 /dev/zero | tr '\0' 'z' >&2; exit 1 ;;
  binary) cat > /dev/null; head -c 4000 /dev/urandom >&2; exit 3 ;;
  binaryWithWords) cat > /dev/null; head -c 4000 /dev/urandom >&2; echo "Error: no such pair"; exit 3 ;;
  empty) cat > /dev/null; exit 0 ;;
  segv) cat > /dev/null; kill -SEGV $$ ;;
  hang|stubborn)
    [ "$behaviour" = stubborn ] && trap '' TERM
    sleep 600 & sleep 600 &
    echo $$ > "$here/group.tmp" && mv "$here/group.tmp" "$here/group"
    cat > /dev/null
    wait ;;
esac
)";

}  // namespace

FakeApertium::FakeApertium(const QStringList& modes)
{
    QDir root(m_dir.path());
    root.mkpath(QStringLiteral("bin"));
    root.mkpath(QStringLiteral("share/apertium/modes"));
    QFile script(program());
    script.open(QIODevice::WriteOnly);
    script.write(kScript);
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    for (const QString& mode : modes)
        addMode(mode);
    m_savedPath = qEnvironmentVariableIsSet("PATH") ? std::optional(qgetenv("PATH")) : std::nullopt;
    qputenv("PATH", QFile::encodeName(m_dir.path() + QStringLiteral("/bin:")) + m_savedPath.value_or("/usr/bin:/bin"));
}

FakeApertium::~FakeApertium()
{
    if (m_savedPath)
        qputenv("PATH", *m_savedPath);
    else
        qunsetenv("PATH");
}

void FakeApertium::setBehaviour(const QString& behaviour)
{
    writeFile(m_dir.path() + QStringLiteral("/behaviour"), behaviour.toUtf8());
}

void FakeApertium::addMode(const QString& mode)
{
    writeFile(modesFolder() + QLatin1Char('/') + mode + QStringLiteral(".mode"), "cat\n");
}

QString FakeApertium::modesFolder() const
{
    return m_dir.path() + QStringLiteral("/share/apertium/modes");
}

QString FakeApertium::program() const
{
    return m_dir.path() + QStringLiteral("/bin/apertium");
}

QList<QStringList> FakeApertium::recordedArguments() const
{
    QList<QStringList> calls;
    const QString log = QString::fromUtf8(readFile(m_dir.path() + QStringLiteral("/argv.log")));
    for (const QString& line : log.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        QStringList arguments = line.split(QChar(0x1f));
        arguments.removeLast();
        calls.append(arguments);
    }
    return calls;
}

std::optional<qint64> FakeApertium::group() const
{
    const QByteArray text = readFile(m_dir.path() + QStringLiteral("/group")).trimmed();
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

QList<qint64> livingProcessesOfGroup(qint64 group)
{
    QList<qint64> found;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool numeric = false;
        const qint64 pid = entry.toLongLong(&numeric);
        if (!numeric)
            continue;
        const QByteArray stat = readFile(QStringLiteral("/proc/%1/stat").arg(pid));
        // "pid (comm) state ppid pgrp …": the command may hold spaces and ")".
        const qsizetype close = stat.lastIndexOf(')');
        if (close < 0)
            continue;
        const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
        if (fields.size() < 3)
            continue;
        if (fields[2].toLongLong() == group && fields[0] != "Z" && fields[0] != "X")
            found.append(pid);
    }
    return found;
}

}  // namespace TestSupport
