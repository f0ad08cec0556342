#include "NebrikShared/Shared/System/NebrikLog.h"

#include <cstdio>

namespace NebrikLog {

namespace {
void emitLine(const char* tag, const QString& message)
{
    const QByteArray line = QByteArray("[Nebrik][") + tag + "] " + message.toUtf8() + "\n";
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
}
}  // namespace

void app(const QString& message) { emitLine("App", message); }
void key(const QString& message) { emitLine("Key", message); }
void paste(const QString& message) { emitLine("Paste", message); }

}  // namespace NebrikLog
