#pragma once
// The capture harness's command line and the values its D-Bus calls carry.
#include "NebrikShared/Shared/System/BuildTarget.h"

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace CaptureHarness {

struct CommandLine {
    NebrikShared::BuildTarget target = NebrikShared::BuildTarget::zelvarDirect;
    // User defaults written before anything reads them.
    QList<QPair<QString, QJsonValue>> defaults;
    QString saveFolder;
    // The cameras the toolkit sees: the machine's (empty), "synthetic" or "none".
    QString camera;
    // How long a quit waits for the work on its way to the disk, in
    // milliseconds; a scenario shortens it to see what it cuts off.
    int quitWaitMs = 4000;
};

// The parsed command line, or the error to print (usage, a bad value).
struct Parsed {
    std::optional<CommandLine> commandLine;
    QString error;
};
Parsed parseCommandLine(const QStringList& arguments);

// A `rect` option: a (iiii) structure or an ai array of four integers
// [x, y, w, h]; nothing for any other value.
std::optional<QRect> rectOption(const QVariant& value);
// A whole number of any D-Bus integer type (y, n, q, i, u, x, t); nothing
// for another type (a string, a boolean, a double) or beyond 64 bits.
std::optional<qint64> integerOption(const QVariant& value);
// The same from `least` to `most`; nothing outside them.
std::optional<qint64> integerOption(const QVariant& value, qint64 least, qint64 most);
// A number of any D-Bus number type (an integer or a double) from `least` to
// `most`; nothing for another type (a string, a boolean), NaN, an infinity or
// a number outside them.
std::optional<double> numberOption(const QVariant& value, double least, double most);
// An unsigned window option of any D-Bus integer type (u, i, t, x); nothing
// for a negative value, another type or one beyond 32 bits.
std::optional<uint32_t> windowOption(const QVariant& value);

// A file a mode is given by path: a regular file (never a FIFO, a device or a
// kernel pseudo file) of at most `limit` bytes. `error` says why it is refused.
struct OptionFile {
    // Its bytes, when read (readOptionFile).
    std::optional<QByteArray> bytes;
    QString error;
    bool accepted() const { return error.isEmpty(); }
};
// Looks at the file only.
OptionFile checkOptionFile(const QString& path, qint64 limit);
// Reads it whole.
OptionFile readOptionFile(const QString& path, qint64 limit);

}  // namespace CaptureHarness
