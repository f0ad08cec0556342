#pragma once
// A translation card's text size: kept within the card's range, stepped by
// Ctrl/Alt scrolling with what is left of a step carried to the next event.
// Changes answer whether the size changed; saving it is the caller's.
namespace NebrikShared {

class TranslationCardFontSize {
public:
    explicit TranslationCardFontSize(double size);

    double size() const { return m_size; }
    bool set(double size);
    bool scroll(double delta);

private:
    double m_size;
    double m_scrollRemainder = 0;
};

}  // namespace NebrikShared
