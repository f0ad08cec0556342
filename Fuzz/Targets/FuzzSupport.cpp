#include "Targets/FuzzSupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QVariantList>
#include <QVariantMap>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace Fuzz {

namespace {

void abortWithMessage(const char* property)
{
    std::fprintf(stderr, "fuzz: property does not hold: %s\n", property);
    std::abort();
}

FailureHandler g_handler = abortWithMessage;

constexpr char kRecordSeparator = '\x1E';

// Shared memory when the system has it: the file-reading targets write a file
// per input, and a disk would make them slow.
const QString& scratchRoot()
{
    static QTemporaryDir root(QFileInfo(QStringLiteral("/dev/shm")).isWritable()
                                  ? QStringLiteral("/dev/shm/stikto-fuzz-XXXXXX")
                                  : QDir::tempPath() + QStringLiteral("/stikto-fuzz-XXXXXX"));
    static const QString path = root.path();
    return path;
}

}  // namespace

void setFailureHandler(FailureHandler handler)
{
    g_handler = handler ? handler : abortWithMessage;
}

void require(bool holds, const char* property)
{
    if (!holds)
        g_handler(property);
}

QByteArray bytes(const std::uint8_t* data, std::size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

QList<QByteArray> records(const QByteArray& input)
{
    return input.split(kRecordSeparator);
}

QList<TypedRecord> typedRecords(const QByteArray& input)
{
    QList<TypedRecord> out;
    for (const QByteArray& record : records(input)) {
        const qsizetype newline = record.indexOf('\n');
        if (newline < 0)
            out.append({QString::fromUtf8(record), QByteArray()});
        else
            out.append({QString::fromUtf8(record.left(newline)), record.mid(newline + 1)});
    }
    return out;
}

ScratchFolder::ScratchFolder() : m_path(scratchRoot() + QStringLiteral("/work"))
{
    QDir().mkpath(m_path);
}

ScratchFolder::~ScratchFolder()
{
    QDir(m_path).removeRecursively();
}

bool ScratchFolder::write(const QString& name, const QByteArray& data) const
{
    QFile file(this->file(name));
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(data) == data.size();
}

bool sameValue(const QVariant& a, const QVariant& b)
{
    if (a.typeId() != b.typeId())
        return false;
    switch (a.typeId()) {
    case QMetaType::UnknownType: return true;
    case QMetaType::Double: {
        const double x = a.toDouble(), y = b.toDouble();
        return x == y || (std::isnan(x) && std::isnan(y));
    }
    case QMetaType::QDateTime: {
        const QDateTime x = a.toDateTime(), y = b.toDateTime();
        return x.isValid() == y.isValid() && (!x.isValid() || x == y);
    }
    case QMetaType::QVariantList: {
        const QVariantList x = a.toList(), y = b.toList();
        if (x.size() != y.size())
            return false;
        for (qsizetype i = 0; i < x.size(); ++i)
            if (!sameValue(x[i], y[i]))
                return false;
        return true;
    }
    case QMetaType::QVariantMap: {
        const QVariantMap x = a.toMap(), y = b.toMap();
        if (x.keys() != y.keys())
            return false;
        for (auto it = x.begin(); it != x.end(); ++it)
            if (!sameValue(it.value(), y.value(it.key())))
                return false;
        return true;
    }
    default: return a == b;
    }
}

}  // namespace Fuzz
