#pragma once
// The harness's `live` mode: a panel per screen with a backdrop, a spotlight
// and a live canvas, taking the keyboard. Stop writes each canvas's ink as a
// PNG; Cancel and Escape just close. It is the canvases' host as the
// presentation and recording hosts are: the editing keys, the keyboard while
// text is typed, and the right-click menu with every row, each host action
// told in a `hostAction` line.
#include "NebrikShared/Capture/Annotation/Live/LiveAnnotationTool.h"
#include "NebrikShared/Capture/Annotation/Live/LiveContextMenu.h"

#include <QImage>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QVariantMap>
#include <functional>
#include <optional>

class QKeyEvent;
class QScreen;

namespace NebrikShared {
class KeyableOverlayPanel;
class LiveAnnotationCanvasView;
class LiveBackdropView;
class LiveSpotlightView;
}  // namespace NebrikShared

namespace CaptureHarness {

struct LiveOptions {
    NebrikShared::LiveAnnotationTool tool = NebrikShared::LiveAnnotationTool::pen;
    NebrikAnnotation::RGBAColor color = NebrikAnnotation::RGBAColor::redColor();
    double lifetime = 0;
    std::optional<double> fontSize;
    NebrikShared::LiveAnnotationBackdrop backdrop = NebrikShared::LiveAnnotationBackdrop::none;
    bool spotlight = false;
    bool drawing = true;
};
// The options, or nothing with the error for InvalidArgs.
std::optional<LiveOptions> liveOptions(const QVariantMap& options, QString& error);

class LiveMode final : public QObject, public NebrikShared::LiveContextMenuHost {
public:
    struct Host {
        // An event line (document, shown).
        std::function<void(const QString& event, QJsonObject fields)> report;
        // A result line of the mode.
        std::function<void(const QString& kind, QJsonObject fields)> result;
        // Writes a PNG and calls back with its path (empty when it failed).
        std::function<void(const QImage& image, const QString& name, std::function<void(QString)> done)> save;
        // Frozen pictures of the screens with their names, the primary first,
        // for a desktop without a compositor; called once.
        std::function<void(std::function<void(QList<std::pair<QString, QImage>>)> done)> grabScreens;
        // The mode closed.
        std::function<void()> finished;
    };

    LiveMode(const QString& id, const LiveOptions& options, Host host);
    ~LiveMode() override;

    void stop();
    void cancel();
    // The panels' windows, once shown.
    QList<uint32_t> windows() const;

    // The menu host: every row, and a `hostAction` line for each host action.
    std::optional<NebrikShared::LiveContextMenuEnvironment>
    contextMenuEnvironment(NebrikShared::LiveAnnotationCanvasView& canvas) override;
    void perform(const NebrikShared::LiveContextMenuAction& action,
                 NebrikShared::LiveAnnotationCanvasView& canvas) override;
    void contextMenuDidClose(NebrikShared::LiveAnnotationCanvasView& canvas) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Surface {
        QPointer<NebrikShared::KeyableOverlayPanel> panel;
        NebrikShared::LiveBackdropView* backdrop = nullptr;
        NebrikShared::LiveSpotlightView* spotlight = nullptr;
        NebrikShared::LiveAnnotationCanvasView* canvas = nullptr;
        QString screen;
        double scale = 1;
    };

    // The panels, over a still picture of each screen when one is given.
    void showPanels(const QList<std::pair<QString, QImage>>& frozen);
    void build(QScreen* screen);
    void close();
    void followPointer();
    void reportShownWhenDrawn();
    // The editing keys of the hosts; true when the key was one.
    bool editingKey(const QKeyEvent& key, NebrikShared::LiveAnnotationCanvasView& canvas);
    const Surface* surfaceOf(const NebrikShared::LiveAnnotationCanvasView& canvas) const;

    QString m_id;
    LiveOptions m_options;
    Host m_host;
    QList<Surface> m_surfaces;
    QTimer m_pointerTimer;
    int m_unpainted = 0;
    bool m_closed = false;
};

}  // namespace CaptureHarness
