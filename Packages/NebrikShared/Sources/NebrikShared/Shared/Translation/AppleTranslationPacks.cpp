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

void requestDownload(TranslationPackDownloader& downloader, const QString& source, const QString& target,
                     TranslationPackDownloader::Completion done)
{
    downloader.download(source, target, std::move(done));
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
