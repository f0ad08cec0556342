#pragma once
// The small floating window of a missing language pair: the pair beside a
// spinner, what to install, the command as selectable plain text with a Copy
// button, and an Install button where PackageKit can do it. It has a title
// bar and a close button and floats at the dialog level. Main thread only.
#include "NebrikShared/Shared/Translation/TranslationPackDownloader.h"

#include <QWidget>
#include <functional>
#include <memory>

class QLineEdit;
class QPushButton;

namespace Platform {
class FloatingWindow;
class WindowStack;
class Pasteboard;
}  // namespace Platform

namespace NebrikShared {

class TranslationPackDownloadWindow : public QWidget {
    Q_OBJECT
public:
    // Copy puts the command on `pasteboard`; without one there is no Copy
    // button. The window joins `stack`. Both must outlive the window.
    TranslationPackDownloadWindow(const TranslationPackDownloader::Content& content, Platform::Pasteboard* pasteboard,
                                  Platform::WindowStack& stack, QWidget* parent = nullptr);

    // Shows it centred on the primary screen, in front, with the key focus.
    void present();
    void setInstalling(bool installing);

    std::function<void()> onClosed;
    std::function<void()> onInstall;

    // The downloader's window factory over this widget, copying to `pasteboard`,
    // its windows in `stack`.
    static TranslationPackDownloader::WindowFactory factory(Platform::Pasteboard* pasteboard,
                                                            Platform::WindowStack& stack);

    QLineEdit* commandField() const { return m_command; }
    QPushButton* copyButton() const { return m_copy; }
    QPushButton* installButton() const { return m_install; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QLineEdit* m_command = nullptr;
    QPushButton* m_copy = nullptr;
    QPushButton* m_install = nullptr;
    Platform::FloatingWindow* m_floating = nullptr;
};

}  // namespace NebrikShared
