#include "Platform/Windows/WindowStack.h"

#include <algorithm>

namespace Platform {

WindowStack& WindowStack::shared()
{
    static WindowStack stack;
    return stack;
}

void WindowStack::add(StackedWindow& window)
{
    if (!contains(window))
        m_entries.push_back({&window, ++m_clock});
}

void WindowStack::remove(StackedWindow& window)
{
    std::erase_if(m_entries, [&](const Entry& e) { return e.window == &window; });
}

bool WindowStack::contains(const StackedWindow& window) const
{
    return std::any_of(m_entries.begin(), m_entries.end(), [&](const Entry& e) { return e.window == &window; });
}

void WindowStack::raised(StackedWindow& window)
{
    if (m_restacking)
        return;
    const auto it =
        std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry& e) { return e.window == &window; });
    if (it == m_entries.end())
        return;
    it->raisedAt = ++m_clock;

    const WindowLevel floor = std::max(window.stackLevel(), WindowLevel::sticker);
    std::vector<Entry> above;
    for (const Entry& e : m_entries)
        if (e.window != &window && e.window->stackLevel() > floor && e.window->isStackVisible())
            above.push_back(e);
    std::sort(above.begin(), above.end(), [](const Entry& a, const Entry& b) {
        const WindowLevel la = a.window->stackLevel(), lb = b.window->stackLevel();
        return la != lb ? la < lb : a.raisedAt < b.raisedAt;
    });
    m_restacking = true;
    for (const Entry& e : above)
        e.window->raiseAlone();
    m_restacking = false;
}

}  // namespace Platform
