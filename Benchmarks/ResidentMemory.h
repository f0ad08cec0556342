#pragma once
// The process's resident memory, after returning freed heap pages to the system.
#include <QByteArray>
#include <QFile>
#include <QList>
#include <malloc.h>

inline double residentMiB()
{
    malloc_trim(0);
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.value(1).toDouble() * 4096 / (1 << 20);
}
