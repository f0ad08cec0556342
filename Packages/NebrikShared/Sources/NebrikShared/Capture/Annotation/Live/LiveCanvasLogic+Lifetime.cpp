// Ink that lives for a while: each element is stamped when it is finished, fades
// out in the last 0.6 s of its lifetime and then leaves the document (no undo
// step). The stamp keeps the full opacity, which comes back when fading is
// switched off.
#include "LiveCanvasLogic.h"
#include "Platform/Concurrency/Scheduler.h"

namespace NebrikShared {

using namespace NebrikAnnotation;

namespace {
// Opacity writes closer than this to the target are skipped.
constexpr double opacityStep = 0.002;
}  // namespace

void LiveCanvasLogic::setElementLifetime(double seconds)
{
    if (seconds == m_elementLifetime)
        return;
    m_elementLifetime = seconds;
    if (seconds <= 0) {
        setTimer(LiveCanvasTimer::expiry, false);
        restoreExpiringOpacities();
    } else {
        stampMissingBirthdays();
        ensureExpiry();
    }
}

void LiveCanvasLogic::stampBirthday(const QUuid& id)
{
    const AnnotationElement* stamped = element(id);
    if (!stamped)
        return;
    m_birthdays[id] = Birthday{m_clock.uptime(), stamped->style.opacity};
    if (m_elementLifetime > 0)
        ensureExpiry();
}

void LiveCanvasLogic::stampMissingBirthdays()
{
    const double now = m_clock.uptime();
    QSet<QUuid> present;
    for (const AnnotationElement& element : m_document.elements) {
        present.insert(element.id);
        m_birthdays.try_emplace(element.id, Birthday{now, element.style.opacity});
    }
    std::erase_if(m_birthdays, [&](const auto& entry) { return !present.contains(entry.first); });
}

void LiveCanvasLogic::ensureExpiry()
{
    if (m_elementLifetime > 0)
        setTimer(LiveCanvasTimer::expiry, true);
}

void LiveCanvasLogic::tickExpiry()
{
    if (m_elementLifetime <= 0) {
        setTimer(LiveCanvasTimer::expiry, false);
        return;
    }
    stampMissingBirthdays();
    const double now = m_clock.uptime();
    QSet<QUuid> expired;
    bool changed = false;
    for (const auto& [id, birthday] : m_birthdays) {
        const AnnotationElement* aged = element(id);
        // Ink still being drawn neither fades nor goes.
        if (!aged || id == m_draftID || (m_textEditing && id == m_textEditing->elementID))
            continue;
        const double remaining = m_elementLifetime - (now - birthday.at);
        if (remaining <= 0) {
            expired.insert(id);
            continue;
        }
        const double target = remaining < fadeDuration ? birthday.opacity * remaining / fadeDuration : birthday.opacity;
        if (std::abs(aged->style.opacity - target) > opacityStep) {
            adjustOpacityQuietly(id, target);
            changed = true;
        }
    }
    if (!expired.isEmpty()) {
        m_document.elements.removeIf([&](const AnnotationElement& element) { return expired.contains(element.id); });
        for (const QUuid& id : expired)
            m_birthdays.erase(id);
        if (m_selectedID && expired.contains(*m_selectedID))
            m_selectedID.reset();
        m_coSelectedIDs.subtract(expired);
        documentChanged();
        redraw();
    } else if (changed) {
        redraw();
    }
    if (m_birthdays.empty())
        setTimer(LiveCanvasTimer::expiry, false);
}

void LiveCanvasLogic::restoreExpiringOpacities()
{
    bool changed = false;
    for (const auto& [id, birthday] : m_birthdays) {
        const AnnotationElement* faded = element(id);
        if (faded && faded->style.opacity != birthday.opacity) {
            adjustOpacityQuietly(id, birthday.opacity);
            changed = true;
        }
    }
    if (changed)
        redraw();
}

void LiveCanvasLogic::adjustOpacityQuietly(const QUuid& id, double opacity)
{
    if (AnnotationElement* element = mutableElement(id))
        element->style.opacity = opacity;
}

}  // namespace NebrikShared
