#include "HarnessOptions.h"

#include "NebrikShared/RawEnum.h"
#include "Platform/Files/RegularFile.h"

#include <QDBusArgument>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMetaType>
#include <algorithm>
#include <cerrno>
#include <unistd.h>

namespace CaptureHarness {

Parsed parseCommandLine(const QStringList& arguments)
{
    CommandLine line;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& option = arguments[i];
        if (i + 1 >= arguments.size())
            return {std::nullopt, option + QStringLiteral(" needs a value")};
        const QString value = arguments[++i];
        if (option == QLatin1String("--product")) {
            const auto product = NebrikShared::fromRaw<NebrikShared::BuildProduct>(value);
            if (!product)
                return {std::nullopt, QStringLiteral("--product is zelvar, nebrik or stikto")};
            line.target.product = *product;
        } else if (option == QLatin1String("--channel")) {
            const auto channel = NebrikShared::fromRaw<NebrikShared::BuildChannel>(value);
            if (!channel)
                return {std::nullopt, QStringLiteral("--channel is direct or appStore")};
            line.target.channel = *channel;
        } else if (option == QLatin1String("--default")) {
            const qsizetype equals = value.indexOf(u'=');
            if (equals <= 0)
                return {std::nullopt, QStringLiteral("--default takes KEY=JSON")};
            QJsonParseError error;
            // Wrapped in an array so that any JSON value parses, not only objects.
            const QJsonDocument document = QJsonDocument::fromJson("[" + value.mid(equals + 1).toUtf8() + "]", &error);
            if (error.error != QJsonParseError::NoError || document.array().size() != 1)
                return {std::nullopt, QStringLiteral("--default %1: not one JSON value").arg(value.left(equals))};
            line.defaults.append({value.left(equals), document.array().first()});
        } else if (option == QLatin1String("--camera")) {
            if (value != QLatin1String("synthetic") && value != QLatin1String("none"))
                return {std::nullopt, QStringLiteral("--camera is synthetic or none")};
            line.camera = value;
        } else if (option == QLatin1String("--save-folder")) {
            line.saveFolder = value;
        } else if (option == QLatin1String("--quit-wait")) {
            bool ok = false;
            const int ms = value.toInt(&ok);
            if (!ok || ms < 0 || ms > 60000)
                return {std::nullopt, QStringLiteral("--quit-wait takes milliseconds, 0 to 60000")};
            line.quitWaitMs = ms;
        } else {
            return {std::nullopt, QStringLiteral("unknown option ") + option};
        }
    }
    return {line, {}};
}

namespace {

std::optional<qint64> integer(const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UChar:
        if (value.metaType().id() == QMetaType::ULongLong && value.toULongLong() > quint64(INT64_MAX))
            return std::nullopt;
        return value.toLongLong();
    default: return std::nullopt;
    }
}

}  // namespace

std::optional<qint64> integerOption(const QVariant& value)
{
    return integer(value);
}

std::optional<qint64> integerOption(const QVariant& value, qint64 least, qint64 most)
{
    const std::optional<qint64> n = integer(value);
    if (!n || *n < least || *n > most)
        return std::nullopt;
    return n;
}

std::optional<double> numberOption(const QVariant& value, double least, double most)
{
    std::optional<double> n;
    if (value.metaType().id() == QMetaType::Double)
        n = value.toDouble();
    else if (const std::optional<qint64> whole = integer(value))
        n = double(*whole);
    // NaN fails both comparisons.
    if (!n || !(*n >= least && *n <= most))
        return std::nullopt;
    return n;
}

std::optional<QRect> rectOption(const QVariant& value)
{
    QList<qint64> numbers;
    if (value.canConvert<QDBusArgument>() && value.metaType() == QMetaType::fromType<QDBusArgument>()) {
        const QDBusArgument argument = value.value<QDBusArgument>();
        const QDBusArgument::ElementType type = argument.currentType();
        if (type == QDBusArgument::StructureType && argument.currentSignature() == QLatin1String("(iiii)")) {
            int x = 0, y = 0, w = 0, h = 0;
            argument.beginStructure();
            argument >> x >> y >> w >> h;
            argument.endStructure();
            numbers = {x, y, w, h};
        } else if (type == QDBusArgument::ArrayType && argument.currentSignature() == QLatin1String("ai")) {
            argument.beginArray();
            while (!argument.atEnd()) {
                int n = 0;
                argument >> n;
                numbers.append(n);
            }
            argument.endArray();
        } else {
            return std::nullopt;
        }
    } else if (value.metaType() == QMetaType::fromType<QList<int>>()) {
        for (int n : value.value<QList<int>>())
            numbers.append(n);
    } else if (value.metaType() == QMetaType::fromType<QVariantList>()) {
        for (const QVariant& item : value.toList()) {
            const std::optional<qint64> n = integer(item);
            if (!n)
                return std::nullopt;
            numbers.append(*n);
        }
    } else {
        return std::nullopt;
    }
    if (numbers.size() != 4)
        return std::nullopt;
    for (qint64 n : numbers)
        if (n < INT_MIN || n > INT_MAX)
            return std::nullopt;
    return QRect(int(numbers[0]), int(numbers[1]), int(numbers[2]), int(numbers[3]));
}

std::optional<uint32_t> windowOption(const QVariant& value)
{
    const std::optional<qint64> n = integer(value);
    if (!n || *n < 0 || *n > qint64(UINT32_MAX))
        return std::nullopt;
    return uint32_t(*n);
}

namespace {

OptionFile openOptionFile(const QString& path, qint64 limit, std::optional<Platform::RegularFile::Handle>& handle)
{
    handle = Platform::RegularFile::open(path);
    if (!handle) {
        const QString reason = Platform::RegularFile::refusalReason(path);
        return {std::nullopt, reason.isEmpty() ? QStringLiteral("cannot read ") + path
                                               : QStringLiteral("not a regular file (%1): %2").arg(reason, path)};
    }
    if (handle->size() > limit)
        return {std::nullopt, QStringLiteral("larger than %1 bytes: %2").arg(limit).arg(path)};
    return {};
}

}  // namespace

OptionFile checkOptionFile(const QString& path, qint64 limit)
{
    std::optional<Platform::RegularFile::Handle> handle;
    return openOptionFile(path, limit, handle);
}

OptionFile readOptionFile(const QString& path, qint64 limit)
{
    std::optional<Platform::RegularFile::Handle> handle;
    OptionFile file = openOptionFile(path, limit, handle);
    if (!file.accepted())
        return file;
    // At most the limit, even from a file that grows while it is read.
    QByteArray bytes(qsizetype(std::min(handle->size(), limit)) + 1, Qt::Uninitialized);
    qsizetype filled = 0;
    while (filled < bytes.size()) {
        const ssize_t n = ::read(handle->fd(), bytes.data() + filled, size_t(bytes.size() - filled));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return {std::nullopt, QStringLiteral("cannot read ") + path};
        if (n == 0)
            break;
        filled += n;
    }
    if (filled > limit)
        return {std::nullopt, QStringLiteral("larger than %1 bytes: %2").arg(limit).arg(path)};
    bytes.truncate(filled);
    file.bytes = std::move(bytes);
    return file;
}

}  // namespace CaptureHarness
