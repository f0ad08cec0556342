#include "NebrikShared/Shared/System/WindowFrameStore.h"

#include "Platform/Defaults/UserDefaults.h"

#include <QLocale>
#include <QStringList>
#include <QVariantList>
#include <cmath>
#include <utility>

namespace NebrikShared {

namespace {

std::optional<QRectF> checked(const double (&values)[4], const WindowFrameStore::Bounds& bounds)
{
    for (const double value : values)
        if (!std::isfinite(value))
            return std::nullopt;
    const QRectF frame(values[0], values[1], values[2], values[3]);
    if (frame.width() < bounds.minimumSize.width() || frame.height() < bounds.minimumSize.height() ||
        frame.width() > bounds.maxSide || frame.height() > bounds.maxSide || std::abs(frame.x()) > bounds.maxOrigin ||
        std::abs(frame.y()) > bounds.maxOrigin)
        return std::nullopt;
    return frame;
}

}  // namespace

WindowFrameStore::WindowFrameStore(Platform::UserDefaults& defaults, QString key, Bounds bounds)
    : m_defaults(defaults), m_key(std::move(key)), m_bounds(bounds)
{}

std::optional<QRectF> WindowFrameStore::load() const
{
    if (const std::optional<QString> stored = m_defaults.string(m_key))
        return fromText(*stored, m_bounds);
    const std::optional<QVariantList> numbers = m_defaults.array(m_key);
    if (!numbers || numbers->size() != 4)
        return std::nullopt;
    double values[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        values[i] = numbers->at(i).toDouble(&ok);
        if (!ok)
            return std::nullopt;
    }
    return checked(values, m_bounds);
}

void WindowFrameStore::save(const QRectF& frame)
{
    m_defaults.set(m_key, text(frame));
}

QString WindowFrameStore::text(const QRectF& frame)
{
    const QLocale c = QLocale::c();
    return QStringList{c.toString(frame.x(), 'g', 10), c.toString(frame.y(), 'g', 10),
                       c.toString(frame.width(), 'g', 10), c.toString(frame.height(), 'g', 10)}
        .join(QLatin1Char(' '));
}

std::optional<QRectF> WindowFrameStore::fromText(const QString& text, const Bounds& bounds)
{
    const QStringList parts = text.split(QLatin1Char(' '));
    if (parts.size() != 4)
        return std::nullopt;
    double values[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        values[i] = QLocale::c().toDouble(parts[i], &ok);
        if (!ok)
            return std::nullopt;
    }
    return checked(values, bounds);
}

}  // namespace NebrikShared
