#pragma once
// The composer: a small floating window in which the person types a note or a
// web address to pin. What is pinned follows from what was typed (a web address
// pins a link, anything else a note, code or colours), whatever the mode; the
// mode only chooses the title, the prompt and the first text.
//
// One composer lives as long as the application; its window is made on the
// first show and only hidden afterwards. Showing it while it is open and holds
// typed text keeps that text: only mode, title and prompt change, so a
// half-typed note is never thrown away by a hot key or a menu click.
// Main thread.
#include "Platform/Pasteboard/Pasteboard.h"
#include "StiktoApp/Pinning/Composer/PinComposerModel.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace StiktoApp {

// What the composer needs of its window; the real one is PinComposerPanel.
class PinComposerPresenting {
public:
    virtual ~PinComposerPresenting() = default;
    virtual bool isVisible() const = 0;
    virtual void setTitle(const QString& title) = 0;
    // Shows and activates; centred on the screen when `centre`.
    virtual void present(bool centre) = 0;
    virtual void orderOut() = 0;
};

class PinComposerWindow final : public QObject {
    Q_OBJECT
public:
    using MakePanel = std::function<std::unique_ptr<PinComposerPresenting>(PinComposerModel&)>;

    // The clipboard gives web-page mode its first text; the panel is made on the
    // first show (none at all without a maker).
    PinComposerWindow(Platform::Pasteboard* clipboard, MakePanel makePanel, QObject* parent = nullptr);
    ~PinComposerWindow() override;

    void show(PinComposerMode mode, PinComposerModel::OnPin onPin);

    PinComposerModel& model() { return m_model; }
    PinComposerPresenting* panel() const { return m_panel.get(); }

    // The web address on the clipboard, trimmed; none when its text is none.
    static std::optional<QString> clipboardAddress(const Platform::Pasteboard* clipboard);

private:
    Platform::Pasteboard* m_clipboard;
    MakePanel m_makePanel;
    PinComposerModel m_model;
    std::unique_ptr<PinComposerPresenting> m_panel;
};

}  // namespace StiktoApp
