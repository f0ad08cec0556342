#include "NebrikShared/Shared/Translation/AppleTranslationPacks.h"

#include "Platform/Translation/OnDeviceTranslationEngine.h"

namespace NebrikShared::AppleTranslationPacks {

Status status(const QString& source, const QString& target)
{
    using Engine = Platform::OnDeviceTranslationEngine::PackStatus;
    switch (Platform::OnDeviceTranslationEngine::status(source, target)) {
    case Engine::installed: return Status::installed;
    case Engine::downloadable: return Status::downloadable;
    case Engine::unsupported: return Status::unsupported;
    }
    return Status::unsupported;
}

QString logName(Status status)
{
    switch (status) {
    case Status::installed: return QStringLiteral("installed");
    case Status::downloadable: return QStringLiteral("supported");
    case Status::unsupported: return QStringLiteral("unsupported");
    }
    return QStringLiteral("unsupported");
}

}  // namespace NebrikShared::AppleTranslationPacks
