#pragma once
// The text colours of a list row. A hidden sticker's row is greyed, but on the
// selection's colour grey text is unreadable: a selected row takes the
// palette's selection text colour for every line, hidden or not.
#include <QColor>
#include <QPalette>

namespace StiktoApp {

struct RowTextColors {
    QColor title;
    QColor secondary;
    QColor hiddenMark;

    static RowTextColors of(const QPalette& palette, bool selected, bool stickerVisible);
};

}  // namespace StiktoApp
