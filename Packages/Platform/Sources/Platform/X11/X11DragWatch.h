#pragma once
// Tells when a drag and drop starts anywhere on the display, whichever program
// drags: an XDND source takes the XdndSelection at the start of every drag,
// and XFixes reports each change of its owner. The owner may keep the
// selection after its drag has ended, so "started" is the news here, not how
// long the ownership lasts. Without X11 it reports nothing. Main thread only.
#include <QAbstractNativeEventFilter>
#include <QObject>
#include <cstdint>

namespace Platform {

class X11DragWatch final : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    explicit X11DragWatch(QObject* parent = nullptr);
    ~X11DragWatch() override;

    bool isAvailable() const { return m_eventBase != 0; }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

Q_SIGNALS:
    // A program took the selection (a drag began: true) or the selection lost
    // its owner (false).
    void dragOwnerChanged(bool owned);

private:
    uint8_t m_eventBase = 0;
    uint32_t m_selection = 0;
};

}  // namespace Platform
