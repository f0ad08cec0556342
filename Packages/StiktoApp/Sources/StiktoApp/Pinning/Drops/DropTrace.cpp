#include "StiktoApp/Pinning/Drops/DropTrace.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace StiktoApp::DropTrace {

bool isEnabled()
{
    return qEnvironmentVariableIsSet("STIKTO_DROP_DEBUG");
}

void write(const QString& text)
{
    if (!isEnabled())
        return;
    const QByteArray line = QByteArrayLiteral("[stikto-drop] ") + text.toUtf8() + '\n';
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    std::fflush(stderr);
}

QString number(double value)
{
    if (!std::isfinite(value))
        return QStringLiteral("nan");
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    QString out = error == std::errc() ? QString::fromLatin1(buffer, end - buffer) : QStringLiteral("0");
    if (!out.contains(u'.'))
        out += QStringLiteral(".0");
    return out;
}

QString rect(const QRectF& rect)
{
    return QStringLiteral("(%1, %2, %3, %4)")
        .arg(number(rect.x()), number(rect.y()), number(rect.width()), number(rect.height()));
}

QString point(const QPointF& point)
{
    return QStringLiteral("(%1, %2)").arg(number(point.x()), number(point.y()));
}

}  // namespace StiktoApp::DropTrace
