#pragma once
// Previews of files, or of data first written to a temporary file, in a preview
// window of our own (QuickLookPanel). The controller holds the file access of
// what it shows while a preview lasts and cleans up when the window closes.
//
// Data payloads are written into a folder of this process's own: made with
// mkdtemp (mode 0700, a fresh unpredictable name, created exclusively) inside
// the user's private temporary folder, each file created exclusively (0600).
// The folder and everything in it is removed when the preview ends. Main thread.
#include "NebrikShared/Shared/System/SecurityScopedFileAccess.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>
#include <variant>

namespace NebrikShared {

struct QuickLookPayload {
    struct Files {
        QList<QUrl> urls;
    };
    struct Data {
        QByteArray data;
        QString ext;  // without the dot; only letters and digits are kept
    };
    struct None {};
    std::variant<Files, Data, None> value = None{};
};

// One previewed file.
struct QuickLookItem {
    QUrl url;
    bool operator==(const QuickLookItem&) const = default;
};

// What the controller needs of the window; the real one is QuickLookPanel.
class QuickLookPresenting {
public:
    virtual ~QuickLookPresenting() = default;
    virtual bool isVisible() const = 0;
    // Shows (raises, activates) with these items, from the first.
    virtual void present(const QList<QuickLookItem>& items) = 0;
    // Orders the window out; the preview does not end.
    virtual void orderOut() = 0;
};

class QuickLookController {
public:
    // The window is not owned; it calls handleClose() when it closes.
    explicit QuickLookController(QuickLookPresenting& panel);
    ~QuickLookController();
    QuickLookController(const QuickLookController&) = delete;
    QuickLookController& operator=(const QuickLookController&) = delete;

    std::function<void()> onClose;

    bool isVisible() const { return m_panel.isVisible(); }
    // Hides the window when it shows; otherwise shows the payload (nothing for an
    // empty one, which leaves the previous state alone).
    void toggle(const std::function<QuickLookPayload()>& payloadProvider);
    // Ends a preview: removes the temporary folder, ends the access, forgets the
    // items, calls onClose.
    void handleClose();

    const QList<QuickLookItem>& items() const { return m_items; }
    std::optional<QuickLookItem> item(qsizetype index) const;
    // The folder of this preview's temporary files; empty until one was needed.
    QString temporaryFolder() const { return m_tempDir; }

private:
    QList<QUrl> materialise(const QuickLookPayload& payload);

    QuickLookPresenting& m_panel;
    QList<QuickLookItem> m_items;
    std::optional<SecurityScopedFileAccess::Handle> m_access;
    QString m_tempDir;
};

}  // namespace NebrikShared
