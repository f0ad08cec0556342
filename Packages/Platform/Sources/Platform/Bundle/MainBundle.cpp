#include "Platform/Bundle/MainBundle.h"

#include <QCoreApplication>
#include <mutex>

namespace Platform::MainBundle {

namespace {
struct State {
    std::mutex lock;
    std::optional<QString> identifier = QStringLiteral(STIKTO_BUNDLE_IDENTIFIER);
    std::optional<QString> shortVersion = QStringLiteral(STIKTO_VERSION);
    std::optional<QString> buildNumber = QStringLiteral(STIKTO_BUILD_NUMBER);
};
State& state()
{
    static State s;
    return s;
}
}  // namespace

std::optional<QString> identifier()
{
    std::lock_guard guard(state().lock);
    return state().identifier;
}

std::optional<QString> shortVersion()
{
    std::lock_guard guard(state().lock);
    return state().shortVersion;
}

std::optional<QString> buildNumber()
{
    std::lock_guard guard(state().lock);
    return state().buildNumber;
}

void setIdentifierForTesting(std::optional<QString> id)
{
    std::lock_guard guard(state().lock);
    state().identifier = std::move(id);
}

void setVersionForTesting(std::optional<QString> shortVersion, std::optional<QString> buildNumber)
{
    std::lock_guard guard(state().lock);
    state().shortVersion = std::move(shortVersion);
    state().buildNumber = std::move(buildNumber);
}

}  // namespace Platform::MainBundle
