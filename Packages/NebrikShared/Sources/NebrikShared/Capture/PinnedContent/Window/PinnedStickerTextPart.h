#pragma once
// The text side of a sticker's live state: the text of a text or code sticker,
// its font size, where it was cut when pinned, and whether the chrome shows the
// font size slider. Each change that really changes something is published
// through the session's `published` callback, as the session's own fields are.
#include "NebrikShared/Capture/PinnedContent/Models/PinnedStickerText.h"

#include <QString>
#include <QtGlobal>
#include <functional>
#include <optional>

namespace NebrikShared {

class PinnedStickerTextPart {
public:
    explicit PinnedStickerTextPart(std::function<void()> published) : m_published(std::move(published)) {}

    bool isTextSticker() const { return m_text.isTextSticker(); }
    const QString& content() const { return m_text.content(); }
    bool isCode() const { return m_text.isCode(); }
    double fontSize() const { return m_text.fontSize(); }
    std::optional<qint64> cutAtBytes() const { return m_cutAtBytes; }
    bool showsFontSizeSlider() const { return m_showsFontSizeSlider; }

    // The first call marks the sticker as a text sticker; the content is taken
    // only while still empty, and code starts at 13 pt instead of 15.
    void setInitial(const QString& text, bool isCode);
    // The text was cut when it was pinned (see PinnedTextPayload::cutAtBytes).
    void setCutAtBytes(std::optional<qint64> bytes);
    // Text stickers only.
    void setCode(bool isCode);
    void setContent(const QString& text);
    // Clamped to 10...100 pt.
    void setFontSize(double size);
    // Font size: + delta × 0.25 for precise deltas, 0.08 otherwise.
    void applyFontSizeScroll(double deltaY, bool precise);
    // Assigned from outside by the chrome.
    void setShowsFontSizeSlider(bool shows);
    // A recorded code flag, on a text sticker only; published by the caller
    // with the rest of a restore.
    void restoreCode(std::optional<bool> isCode) { m_text.restore(std::nullopt, isCode); }

private:
    void publishIf(bool changed)
    {
        if (changed && m_published)
            m_published();
    }

    std::function<void()> m_published;
    PinnedStickerText m_text;
    std::optional<qint64> m_cutAtBytes;
    bool m_showsFontSizeSlider = false;
};

}  // namespace NebrikShared
