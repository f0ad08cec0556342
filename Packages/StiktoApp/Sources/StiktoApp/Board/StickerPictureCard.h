#pragma once
// The card a picture sticker shows in its place while its picture is not
// restored (after a run that died restoring pictures, and in safe mode), or a
// text sticker while its text is left in its file (past what one start reads
// of texts). Drawn
// here from nothing but the sticker's title and a note, so that showing it can
// never meet the picture that may have brought the program down.
#include "StiktoApp/Board/StickerBoardRecord.h"

#include <QImage>
#include <QSizeF>
#include <QString>

namespace StiktoApp::StickerPictureCard {

// Whether restoring the record decodes a picture (an image or a video's frame).
bool isPicture(const StickerBoardRecord& record);

// The size the card takes: the record's frame, within sane bounds.
QSizeF size(const StickerBoardRecord& record);

// What names the record in the log: its title, its asset, its text's file or
// its file's name.
QString description(const StickerBoardRecord& record);

// The card at `size` points (one pixel each): the title over the note, under
// a framed picture, or for a text left in its file, under lines of text.
QImage image(QSizeF size, const QString& title, const QString& note, bool picture = true);

}  // namespace StiktoApp::StickerPictureCard
