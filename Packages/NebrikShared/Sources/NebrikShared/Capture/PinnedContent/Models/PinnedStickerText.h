#pragma once
// The text of a text or code sticker: what it says, whether it is code, and its
// font size. A sticker becomes a text sticker when it is first given text; the
// code flag changes only on a text sticker. Each change answers whether
// anything changed, so that its owner publishes only real changes. A font size
// is clamped to 10...100 pt, and a change of 0.0001 pt or less is none.
#include <QString>
#include <optional>

namespace NebrikShared {

class PinnedStickerText {
public:
    bool isTextSticker() const { return m_isTextSticker; }
    const QString& content() const { return m_content; }
    bool isCode() const { return m_isCode; }
    double fontSize() const { return m_fontSize; }

    // Marks the sticker as a text sticker; the text is taken only while there is
    // none yet, and code starts at 13 pt instead of 15.
    bool setInitial(const QString& text, bool isCode);
    bool setCode(bool isCode);
    bool setContent(const QString& text);
    bool setFontSize(double size);
    // A recorded font size and code flag, on a text sticker only.
    bool restore(std::optional<double> fontSize, std::optional<bool> isCode);

private:
    QString m_content;
    double m_fontSize = 15.0;
    bool m_isTextSticker = false;
    bool m_isCode = false;
};

}  // namespace NebrikShared
