#pragma once
// Whether the on-device engine can translate a pair: its mode is installed,
// a package of the distribution would install it, or no package has it.
// Nothing is cached beyond the engine's own list of modes, which is read again
// whenever the modes folder changed, so a caller sees an installation at its
// next call. Any thread, but requestDownload (main thread).
#include "NebrikShared/Shared/Translation/TranslationPackDownloader.h"

#include <QString>

namespace NebrikShared::AppleTranslationPacks {

enum class Status { installed, downloadable, unsupported };

Status status(const QString& source, const QString& target);

// Asks the person to install the pair through the downloader's window; `done`
// hears what the download ended with (main thread).
void requestDownload(TranslationPackDownloader& downloader, const QString& source, const QString& target,
                     TranslationPackDownloader::Completion done);

// The name the translation log gives a status ("installed", "supported",
// "unsupported": downloadable pairs are supported but not installed).
QString logName(Status status);

}  // namespace NebrikShared::AppleTranslationPacks
