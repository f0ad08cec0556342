#pragma once
// Presentation mode as the screen recorder sees it: whether it runs, the
// windows of its overlays, and the announcement of every start and stop. The
// overlays, toolbar and input of presentation mode build on this class. Main
// thread only.
#include <QList>
#include <QObject>
#include <cstdint>

namespace NebrikShared {

class PresentationController final : public QObject {
    Q_OBJECT
public:
    // The process's one controller, made on first use.
    static PresentationController& shared();
    // The name of the change announcement (the didChange signal) where it is
    // told outside the process.
    static const char* didChangeName() { return "app.nebrik.presentation.didChange"; }

    // Others use shared(); tests make their own.
    explicit PresentationController(QObject* parent = nullptr) : QObject(parent) {}

    bool isActive() const { return m_active; }
    // The presentation overlays' windows in surface order, then the magnifier's.
    QList<uint32_t> overlayWindowIDs() const { return m_overlayWindowIDs; }

    // Sets the state that presentation mode has now and announces it.
    void setState(bool active, const QList<uint32_t>& overlayWindowIDs);

Q_SIGNALS:
    // Presentation mode started or stopped.
    void didChange();

private:
    bool m_active = false;
    QList<uint32_t> m_overlayWindowIDs;
};

}  // namespace NebrikShared
