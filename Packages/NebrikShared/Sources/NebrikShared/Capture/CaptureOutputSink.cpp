#include "NebrikShared/Capture/CaptureOutputSink.h"

#include "NebrikShared/Shared/System/OwnPasteboard.h"

#include <QUrl>

namespace NebrikShared {

bool CaptureOutputSink::writePNGToPasteboard(const QByteArray& png, Platform::Pasteboard& pasteboard)
{
    return OwnPasteboard::write(NebrikPasteboard::OwnPasteboardWrite::alreadyRecorded, png,
                                QStringLiteral("public.png"), pasteboard);
}

bool CaptureOutputSink::writeFileToPasteboard(const QString& path, Platform::Pasteboard& pasteboard)
{
    return OwnPasteboard::write(NebrikPasteboard::OwnPasteboardWrite::alreadyRecorded,
                                QList<QUrl>{QUrl::fromLocalFile(path)}, pasteboard);
}

}  // namespace NebrikShared
