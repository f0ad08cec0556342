#pragma once
// What is dragged onto the application (the tray icon, the drop zone, the main
// window), in Qt's form: whether it offers anything the pin source resolver
// takes, and its content as the resolver's representations. Main thread only.
#include "NebrikCore/Models/Representation.h"

#include <QStringList>

class QMimeData;

namespace StiktoApp::DropContent {

// Whether the drag offers one of the accepted drag types: a list of URLs
// (files or web addresses), text, PNG, TIFF, JPEG or GIF images, RTF, HTML or
// a colour. Judged by the MIME types alone: a drag's data is read only on the
// drop.
bool isAcceptable(const QStringList& mimeTypes);

// The dropped content as the clipboard's would be read: each URL of a list one
// representation, known MIME types under their type identifiers.
NebrikCore::Representations representations(const QMimeData& data);

}  // namespace StiktoApp::DropContent
