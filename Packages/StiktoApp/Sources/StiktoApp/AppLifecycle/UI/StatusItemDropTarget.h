#pragma once
// Makes the tray icon's window a drop target where the tray embeds it (XEmbed).
// Qt draws that icon in a window of its own that it does not expose; the
// target finds it among the application's top-level widgets, lets it accept
// drops and answers its drag events, leaving every click to the icon.
//
// A drag is answered with the first of copy, link and move that its source
// allows, when canAccept takes its types. The drop's answer is onDrop's.
// Writes the drop path's trace (Pinning/DropTrace.h). Main thread only.
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>

class QMimeData;

namespace StiktoApp {

class StatusItemDropTarget final : public QObject {
    Q_OBJECT
public:
    StatusItemDropTarget() = default;

    std::function<bool(const QStringList& mimeTypes)> canAccept;
    std::function<void()> onDragEntered;
    std::function<bool(const QMimeData& data)> onDrop;

    // The operation offered to a drag whose source allows `allowed`.
    static Qt::DropAction operation(Qt::DropActions allowed);

    // Takes over the tray icon's window when Qt has made one; true when there
    // is one (now or from an earlier call). Otherwise it is taken over when Qt
    // shows it, once a tray appears.
    bool attach();
    QWidget* iconWindow() const { return m_icon; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Qt::DropAction operationFor(const QMimeData* data, Qt::DropActions allowed) const;
    void take(QWidget* icon);
    bool dragEvent(QEvent* event);

    QPointer<QWidget> m_icon;
    int m_updateCount = 0;
    bool m_waiting = false;
};

}  // namespace StiktoApp
