#include "Platform/Bundle/MainBundle.h"

#include "Platform/Build/BuildInfo.h"

#include <QCoreApplication>
#include <mutex>

namespace Platform::MainBundle {

namespace {
struct State {
    std::mutex lock;
    std::optional<QString> identifier = BuildInfo::bundleIdentifier();
    std::optional<QString> shortVersion = BuildInfo::version();
    std::optional<QString> buildNumber = BuildInfo::buildNumber();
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
