#pragma once
// The capture harness's command line and the values its D-Bus calls carry.
#include "NebrikShared/Shared/System/BuildTarget.h"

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
// An unsigned window option of any D-Bus integer type (u, i, t, x); nothing
// for a negative value, another type or one beyond 32 bits.
std::optional<uint32_t> windowOption(const QVariant& value);

}  // namespace CaptureHarness
