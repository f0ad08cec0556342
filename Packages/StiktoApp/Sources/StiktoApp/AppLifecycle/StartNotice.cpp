#include "StiktoApp/AppLifecycle/StartNotice.h"

#include <algorithm>

namespace StiktoApp {

StartNotice::StartNotice(const QStringList& awaited, Show show)
    : m_show(std::move(show)), m_awaited(awaited.cbegin(), awaited.cend())
{}

void StartNotice::await(const QString& part)
{
    if (m_gathering)
        m_awaited.insert(part);
}

void StartNotice::done(const QString& part)
{
    if (m_awaited.remove(part) && m_awaited.isEmpty())
        finish();
}

void StartNotice::finish()
{
    if (!m_gathering)
        return;
    m_gathering = false;
    m_awaited.clear();
    QStringList lines;
    for (const auto& [line, topic] : std::as_const(m_lines))
        lines.append(line);
    m_lines.clear();
    const std::optional<Question> question = std::exchange(m_question, std::nullopt);
    if ((!lines.isEmpty() || question) && m_show)
        m_show(lines, question);
}

void StartNotice::add(const QString& line, const QString& topic)
{
    if (line.isEmpty())
        return;
    if (!m_gathering) {
        if (m_show)
            m_show({line}, std::nullopt);
        return;
    }
    if (!topic.isEmpty()) {
        const auto same = std::find_if(m_lines.begin(), m_lines.end(),
                                       [&](const std::pair<QString, QString>& each) { return each.second == topic; });
        if (same != m_lines.end()) {
            same->first = line;
            return;
        }
    } else if (std::any_of(m_lines.cbegin(), m_lines.cend(),
                           [&](const std::pair<QString, QString>& each) { return each.first == line; })) {
        return;
    }
    m_lines.append({line, topic});
}

bool StartNotice::ask(Question question)
{
    if (!m_gathering)
        return false;
    m_question = std::move(question);
    return true;
}

}  // namespace StiktoApp
