#pragma once
// What the composer holds while the person types: the text, the mode and the
// focus requests of its window, and what pinning the text gives.
#include "NebrikShared/Capture/PinnedContent/Models/PinnedContentPayload.h"

#include <QObject>
#include <QString>
#include <functional>

namespace StiktoApp {

enum class PinComposerMode { note, webPage };

class PinComposerModel final : public QObject {
    Q_OBJECT
public:
    using OnPin = std::function<void(const NebrikShared::PinnedContentPayload&)>;

    QString text() const { return m_text; }
    void setText(const QString& text);
    PinComposerMode mode() const { return m_mode; }
    void setMode(PinComposerMode mode);
    int focusToken() const { return m_focusToken; }
    void requestFocus();

    OnPin onPin;
    std::function<void()> onCancel;

    // The trimmed text is not empty.
    bool canPin() const;
    // The trimmed text is a web address.
    bool willPinAsWebPage() const;
    // The pin button names a web page: the text is an address, or the window
    // was opened to pin a web page and nothing is typed yet.
    bool buttonPinsWebPage() const;
    // Hands the payload of the typed text to onPin; nothing for blank text.
    void pin();
    void cancel();

Q_SIGNALS:
    void changed();

private:
    QString m_text;
    PinComposerMode m_mode = PinComposerMode::note;
    int m_focusToken = 0;
};

}  // namespace StiktoApp
