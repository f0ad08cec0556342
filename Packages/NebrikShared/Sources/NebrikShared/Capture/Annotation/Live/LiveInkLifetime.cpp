#include "LiveInkLifetime.h"

namespace NebrikShared {

using namespace NebrikAnnotation;

namespace {
// Opacity writes closer than this to the target are skipped.
constexpr double opacityStep = 0.002;
}  // namespace

LiveInkLifetime::LiveInkLifetime(Platform::Scheduler& clock, AnnotationDocument& document, Hooks hooks)
    : m_clock(clock), m_document(document), m_hooks(std::move(hooks))
{}

AnnotationElement* LiveInkLifetime::find(const QUuid& id)
{
    for (AnnotationElement& element : m_document.elements)
        if (element.id == id)
            return &element;
    return nullptr;
}

void LiveInkLifetime::setLifetime(double seconds)
{
    if (seconds == m_lifetime)
        return;
    m_lifetime = seconds;
    if (seconds <= 0) {
        m_hooks.setTicking(false);
        restoreOpacities();
    } else {
        stampMissing();
        ensureTicking();
    }
}

void LiveInkLifetime::stamp(const QUuid& id)
{
    const AnnotationElement* stamped = find(id);
    if (!stamped)
        return;
    m_birthdays[id] = Birthday{m_clock.uptime(), stamped->style.opacity};
    ensureTicking();
}

void LiveInkLifetime::stampMissing()
{
    const double now = m_clock.uptime();
    QSet<QUuid> present;
    for (const AnnotationElement& element : m_document.elements) {
        present.insert(element.id);
        m_birthdays.try_emplace(element.id, Birthday{now, element.style.opacity});
    }
    std::erase_if(m_birthdays, [&](const auto& entry) { return !present.contains(entry.first); });
}

void LiveInkLifetime::forgetAll()
{
    m_birthdays.clear();
    m_hooks.setTicking(false);
}

void LiveInkLifetime::ensureTicking()
{
    if (m_lifetime > 0)
        m_hooks.setTicking(true);
}

void LiveInkLifetime::tick()
{
    if (m_lifetime <= 0) {
        m_hooks.setTicking(false);
        return;
    }
    stampMissing();
    const double now = m_clock.uptime();
    QSet<QUuid> expired;
    bool changed = false;
    for (const auto& [id, birthday] : m_birthdays) {
        AnnotationElement* aged = find(id);
        if (!aged || m_hooks.isInUse(id))
            continue;
        const double remaining = m_lifetime - (now - birthday.at);
        if (remaining <= 0) {
            expired.insert(id);
            continue;
        }
        const double target = remaining < fadeDuration ? birthday.opacity * remaining / fadeDuration : birthday.opacity;
        if (std::abs(aged->style.opacity - target) > opacityStep) {
            aged->style.opacity = target;
            changed = true;
        }
    }
    if (!expired.isEmpty()) {
        m_document.elements.removeIf([&](const AnnotationElement& element) { return expired.contains(element.id); });
        for (const QUuid& id : expired)
            m_birthdays.erase(id);
        m_hooks.expired(expired);
    } else if (changed) {
        m_hooks.redraw();
    }
    if (m_birthdays.empty())
        m_hooks.setTicking(false);
}

void LiveInkLifetime::restoreOpacities()
{
    bool changed = false;
    for (const auto& [id, birthday] : m_birthdays) {
        AnnotationElement* faded = find(id);
        if (faded && faded->style.opacity != birthday.opacity) {
            faded->style.opacity = birthday.opacity;
            changed = true;
        }
    }
    if (changed)
        m_hooks.redraw();
}

}  // namespace NebrikShared
