#pragma once
// The router of touchpad pinches (Qt's native zoom gesture), one per process:
// each pinch step that reaches the program is offered to the registered owners
// until one takes it; a taken step goes no further. Stickers register while
// shown and unregister when they close. Owners are held weakly: one that is
// destroyed without unregistering is skipped and dropped. The router listens
// only while some owner is registered. Main thread only.
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <functional>
#include <map>

namespace NebrikShared {

class PinnedStickerMagnifyEventRouter final : public QObject {
    Q_OBJECT
public:
    // Takes the magnification of one step and the pointer (global points, y
    // up); true when it used the step.
    using Handler = std::function<bool(double magnification, QPointF pointer)>;

    explicit PinnedStickerMagnifyEventRouter(QObject* parent = nullptr) : QObject(parent) {}
    // The program's, named by the running desktop's sticker environment.
    static PinnedStickerMagnifyEventRouter& shared();

    // Registering again replaces the owner's handler.
    void registerOwner(QObject* owner, Handler handler);
    void unregisterOwner(QObject* owner);
    // Offers one step; a magnification of 0 reaches nobody.
    bool dispatch(double magnification, QPointF pointer);
    bool isListening() const { return m_isListening; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Entry {
        QPointer<QObject> owner;
        Handler handler;
    };
    void prune();
    void updateListening();

    std::map<const QObject*, Entry> m_entries;
    bool m_isListening = false;
};

}  // namespace NebrikShared
