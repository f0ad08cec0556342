#include "StiktoApp/MainWindow/RowTextColors.h"

namespace StiktoApp {

RowTextColors RowTextColors::of(const QPalette& palette, bool selected, bool stickerVisible)
{
    if (selected) {
        const QColor text = palette.color(QPalette::Active, QPalette::HighlightedText);
        return {text, text, text};
    }
    const QColor secondary = palette.color(QPalette::PlaceholderText);
    QColor tertiary = palette.color(QPalette::WindowText);
    tertiary.setAlphaF(0.3f);
    return {stickerVisible ? palette.color(QPalette::Text) : secondary, secondary, tertiary};
}

}  // namespace StiktoApp
