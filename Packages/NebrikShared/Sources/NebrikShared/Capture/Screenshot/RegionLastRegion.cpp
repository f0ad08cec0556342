#include "NebrikShared/Capture/Screenshot/RegionLastRegion.h"

#include "NebrikShared/Capture/Screenshot/ScreenshotSelectionGeometry.h"
#include "Platform/Defaults/UserDefaults.h"

#include <QRegularExpression>
#include <cmath>

namespace NebrikShared::RegionLastRegion {

QString text(const QRectF& g)
{
    const auto n = [](double v) { return QString::number(v, 'g', 15); };
    return QStringLiteral("{{%1, %2}, {%3, %4}}").arg(n(g.x()), n(g.y()), n(g.width()), n(g.height()));
}

std::optional<QRectF> parse(const QString& text)
{
    // Four numbers in the order x, y, width, height, as the braces hold them.
    static const QRegularExpression number(QStringLiteral("[-+]?(?:\\d+\\.?\\d*|\\.\\d+)(?:[eE][-+]?\\d+)?|"
                                                          "[-+]?(?:inf(?:inity)?|nan)"),
                                           QRegularExpression::CaseInsensitiveOption);
    double v[4];
    int n = 0;
    for (auto it = number.globalMatch(text); it.hasNext() && n < 5;) {
        bool ok = false;
        const double d = it.next().captured().toDouble(&ok);
        if (n < 4)
            v[n] = ok ? d : std::nan("");
        ++n;
    }
    if (n != 4)
        return std::nullopt;
    for (double d : v)
        if (!std::isfinite(d))
            return std::nullopt;
    return QRectF(v[0], v[1], v[2], v[3]);
}

std::optional<QRectF> local(const std::optional<QString>& stored, const QRectF& frame)
{
    if (!stored)
        return std::nullopt;
    const std::optional<QRectF> g = parse(*stored);
    if (!g || g->width() < minimumSide || g->height() < minimumSide || !g->intersects(frame))
        return std::nullopt;
    const QSizeF bounds = frame.size();
    const QRectF moved(g->x() - frame.x(), g->y() - frame.y(), std::min(g->width(), bounds.width()),
                       std::min(g->height(), bounds.height()));
    const QRectF clamped = ScreenshotSelectionGeometry::clampToBounds(moved, bounds);
    if (clamped.width() < minimumSide || clamped.height() < minimumSide)
        return std::nullopt;
    return clamped;
}

void save(Platform::UserDefaults& defaults, const QRectF& global)
{
    defaults.set(key, text(global));
}

std::optional<QRectF> local(const Platform::UserDefaults& defaults, const QRectF& frame)
{
    return local(defaults.string(key), frame);
}

}  // namespace NebrikShared::RegionLastRegion
