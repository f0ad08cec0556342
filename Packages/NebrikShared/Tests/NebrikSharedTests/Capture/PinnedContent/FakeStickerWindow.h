#pragma once
// A sticker window without a display: it records ordering, key focus, level and
// closing the way the real panel does them, so the controllers' logic is tested
// headlessly.
#include "NebrikShared/Capture/PinnedContent/Window/PinnedStickerWindow.h"

#include <QList>
#include <QStringList>

namespace NebrikShared {

class FakeStickerWindow final : public PinnedStickerWindow {
public:
    explicit FakeStickerWindow(double backingScale = 1.0, QList<FakeStickerWindow*>* registry = nullptr)
        : m_backingScale(backingScale), m_registry(registry)
    {
        if (m_registry)
            m_registry->append(this);
    }
    ~FakeStickerWindow() override
    {
        if (m_registry)
            m_registry->removeAll(this);
    }

    void makeKeyAndOrderFront(quint32 = 0) override
    {
        log.append(QStringLiteral("makeKeyAndOrderFront"));
        if (keyFocusGate().canBecomeKey())
            isKey = true;
    }
    void orderFront() override { log.append(QStringLiteral("orderFront")); }
    void orderFrontRegardless() override { log.append(QStringLiteral("orderFrontRegardless")); }
    bool isKeyWindow() const override { return isKey; }
    int level() const override { return m_level; }
    void setLevel(int level) override { m_level = level; }
    double backingScaleFactor() const override { return m_backingScale; }
    bool hasShadow() const override { return m_hasShadow; }
    void setHasShadow(bool hasShadow) override { m_hasShadow = hasShadow; }
    void close() override
    {
        if (closed)
            return;
        closed = true;
        isKey = false;
        if (onWillClose)
            onWillClose();
    }

    std::optional<QString> selectedLiveText() const override { return liveTextSelection; }
    bool awaitsFirstPaint() const override { return !closed && !drawn; }

    // A click as the panel handles it: the gate opens, then the window is made key.
    void click()
    {
        allowUserInitiatedKey();
        makeKeyAndOrderFront();
    }

    QStringList log;
    bool isKey = false;
    bool closed = false;
    // Whether its first drawing has happened (a shown window's, on screen).
    bool drawn = true;
    std::optional<QString> liveTextSelection;

private:
    double m_backingScale;
    QList<FakeStickerWindow*>* m_registry;
    int m_level = PinnedStickerWindow::stickerLevel;
    bool m_hasShadow = false;
};

}  // namespace NebrikShared
