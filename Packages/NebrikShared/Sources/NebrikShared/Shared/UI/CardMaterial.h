#pragma once
// The background of card stickers (text, code, file, audio, title cards). Where
// the desktop blurs what lies behind a window, a card may let a little of it
// through; X11 offers no such blur, and unblurred the text behind reads through
// the card's own text. So the card is opaque, in the palette's window colour;
// the sticker's opacity setting still fades the whole window as chosen.
#include <QColor>
#include <QPalette>

namespace NebrikShared::CardMaterial {

inline QColor background(const QPalette& palette)
{
    QColor color = palette.color(QPalette::Window);
    color.setAlpha(255);
    return color;
}

}  // namespace NebrikShared::CardMaterial
