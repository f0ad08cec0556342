#include "NebrikShared/Capture/Annotation/RecentAnnotationColors.h"

#include <QPointer>
#include <QVariantList>
#include <algorithm>
#include <cmath>

namespace NebrikShared {

using NebrikAnnotation::RGBAColor;

RecentAnnotationColors::RecentAnnotationColors(Platform::UserDefaults& defaults, Platform::Scheduler& scheduler,
                                               QObject* parent)
    : QObject(parent), m_defaults(defaults), m_scheduler(scheduler), m_colors(load(defaults))
{}

RecentAnnotationColors::~RecentAnnotationColors()
{
    m_commit.cancel();
}

void RecentAnnotationColors::noteUse(RGBAColor color)
{
    m_commit.cancel();
    const QPointer<RecentAnnotationColors> self(this);
    m_commit = m_scheduler.after(commitDelay, [self, color] {
        if (self)
            self->commit(color);
    });
}

void RecentAnnotationColors::commit(RGBAColor color)
{
    QList<RGBAColor> list = m_colors;
    list.removeIf([&](const RGBAColor& c) { return isApproximately(c, color); });
    list.prepend(color);
    if (list.size() > limit)
        list.resize(limit);
    m_colors = std::move(list);
    Q_EMIT colorsChanged();
    save();
}

void RecentAnnotationColors::save()
{
    QVariantList entries;
    for (const RGBAColor& c : std::as_const(m_colors))
        entries.append(QVariant(QVariantList{c.red, c.green, c.blue}));
    m_defaults.set(defaultsKey, entries);
}

QList<RGBAColor> RecentAnnotationColors::load(const Platform::UserDefaults& defaults)
{
    QList<RGBAColor> colors;
    const std::optional<QVariantList> entries = defaults.array(defaultsKey);
    if (!entries)
        return colors;
    for (const QVariant& entry : *entries) {
        if (entry.typeId() != QMetaType::QVariantList)
            return {};
        const QVariantList numbers = entry.toList();
        QList<double> components;
        for (const QVariant& number : numbers) {
            bool ok = false;
            const double value = number.toDouble(&ok);
            if (!ok || number.typeId() == QMetaType::QString || number.typeId() == QMetaType::Bool)
                return {};
            components.append(value);
        }
        if (components.size() < 3)
            continue;
        // A hand-edited 1e999 reads as infinity: such an entry is skipped.
        if (!std::all_of(components.begin(), components.begin() + 3, [](double v) { return std::isfinite(v); }))
            continue;
        const auto unit = [](double v) { return std::clamp(v, 0.0, 1.0); };
        colors.append(RGBAColor{unit(components.at(0)), unit(components.at(1)), unit(components.at(2)), 1});
    }
    return colors;
}

}  // namespace NebrikShared
