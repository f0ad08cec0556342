#include "NebrikShared/Capture/Recording/RecordingCameraMenu.h"

#include "Platform/Geometry/ScreenGeometry.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <charconv>
#include <cmath>

namespace NebrikShared {

RecordingCameraCapabilities RecordingCameraCapabilities::make(const QList<std::pair<QString, QString>>& cameras,
                                                              double maximumSide, bool centerStageSupported)
{
    RecordingCameraCapabilities capabilities;
    for (const auto& [id, name] : cameras) {
        if (capabilities.cameras.contains(id))
            continue;
        capabilities.cameras.insert(id, name);
        capabilities.cameraOrder.append(id);
    }
    capabilities.maximumSide = maximumSide;
    capabilities.centerStageSupported = centerStageSupported;
    return capabilities;
}

namespace RecordingCameraMenu {

namespace {

using Node = RecordingCameraMenuNode;
using Action = RecordingCameraAction;

Node item(const QString& title, const Action& action, bool isOn, bool isEnabled = true)
{
    return {title, Node::Content::action, action, {}, isOn, isEnabled};
}

Node submenu(const QString& title, QList<Node> children, bool isEnabled = true)
{
    return {title, Node::Content::submenu, {}, std::move(children), false, isEnabled};
}

Node hint(const QString& title)
{
    return {title, Node::Content::hint, {}, {}, false, false};
}

Node separator()
{
    return {};
}

template <typename E>
QList<Node> choices(E current, bool enabled = true)
{
    QList<Node> children;
    for (const E value : allCases<E>())
        children.append(item(title(value), Action::of(value), value == current, enabled));
    return children;
}

}  // namespace

QString zoomLabel(double zoom)
{
    if (!std::isfinite(zoom))
        return QStringLiteral("1x");
    const double rounded = std::round(zoom * 100) / 100;
    char buffer[64];
    const auto result = rounded == std::floor(rounded)
                            ? std::to_chars(buffer, buffer + sizeof buffer, rounded, std::chars_format::fixed, 0)
                            : std::to_chars(buffer, buffer + sizeof buffer, rounded, std::chars_format::general, 2);
    return QString::fromLatin1(buffer, result.ptr - buffer) + u'x';
}

QString sizeLabel(double size)
{
    if (!(size > 0))
        return L(QStringLiteral("record.camera.size.auto"));
    if (const auto preset = RecordingCameraSizePresets::matching(size))
        return title(*preset);
    const double whole = std::isfinite(size) ? std::min(std::trunc(size), 1e9) : 0;
    return L(QStringLiteral("record.camera.size.custom"), qint64(whole));
}

QList<RecordingCameraMenuNode> nodes(const RecordingCameraOptions& options,
                                     const RecordingCameraCapabilities& capabilities)
{
    QList<Node> menu;

    QList<Node> sizes{hint(L(QStringLiteral("record.camera.hint.size"))),
                      item(L(QStringLiteral("record.camera.size.auto")), Action::ofSize(0), options.size <= 0)};
    for (const auto preset : allCases<RecordingCameraSizePreset>()) {
        const double side = points(preset);
        sizes.append(item(title(preset), Action::ofSize(side), options.size > 0 && std::round(options.size) == side,
                          side <= capabilities.maximumSide));
    }
    menu.append(submenu(L(QStringLiteral("record.camera.size")) + joiner + sizeLabel(options.size), sizes));

    QList<Node> zooms{hint(L(QStringLiteral("record.camera.hint.zoom")))};
    for (const double zoom : RecordingCameraOptions::zoomPresets)
        zooms.append(item(zoomLabel(zoom), Action::ofZoom(zoom), std::abs(zoom - options.zoom) < 0.01));
    menu.append(submenu(L(QStringLiteral("record.camera.zoom")) + joiner + zoomLabel(options.zoom), zooms));

    menu.append(
        submenu(L(QStringLiteral("record.camera.shape")) + joiner + title(options.shape), choices(options.shape)));

    QList<Node> corners;
    for (const auto corner : allCases<RecordingCameraCorner>())
        corners.append(item(title(corner), Action::of(corner), false));
    menu.append(submenu(L(QStringLiteral("record.camera.position")), corners));

    // Without a way to tell the person from the background, blur and removal
    // are shown but cannot be chosen, under a line that says why.
    QList<Node> backgrounds;
    if (!capabilities.backgroundEffectsSupported)
        backgrounds.append(hint(L(QStringLiteral("record.camera.hint.background"))));
    for (const auto background : allCases<RecordingCameraBackground>())
        backgrounds.append(item(title(background), Action::of(background), background == options.background,
                                capabilities.backgroundEffectsSupported || !needsSegmentation(background)));
    menu.append(
        submenu(L(QStringLiteral("record.camera.background")) + joiner + title(options.background), backgrounds));

    menu.append(separator());
    menu.append(
        item(L(QStringLiteral("record.camera.mirror")), Action::of(Action::Kind::toggleMirror), options.mirrored));
    menu.append(submenu(L(QStringLiteral("record.camera.border")) + joiner + title(options.border),
                        choices(options.border), options.drawsChrome()));
    menu.append(item(L(QStringLiteral("record.camera.shadow")), Action::of(Action::Kind::toggleShadow), options.shadow,
                     options.drawsChrome()));

    const bool offersCameras = capabilities.cameraOrder.size() >= 2;
    if (offersCameras) {
        QList<Node> cameras{
            item(L(QStringLiteral("record.camera.device.default")), Action::ofDevice(std::nullopt), !options.deviceID)};
        for (const QString& id : capabilities.cameraOrder)
            cameras.append(item(capabilities.cameras.value(id, id), Action::ofDevice(id), options.deviceID == id));
        menu.append(separator());
        menu.append(submenu(L(QStringLiteral("record.camera.device")), cameras));
    }
    if (capabilities.centerStageSupported) {
        if (!offersCameras)
            menu.append(separator());
        menu.append(item(L(QStringLiteral("record.camera.centerStage")), Action::of(Action::Kind::toggleCenterStage),
                         options.centerStage));
    }

    menu.append(separator());
    menu.append(item(L(QStringLiteral("record.camera.resetFraming")), Action::of(Action::Kind::resetFraming), false,
                     options.zoom > 1 || options.pan != QPointF()));
    return menu;
}

RecordingCameraOptions apply(const RecordingCameraAction& action, const RecordingCameraOptions& options)
{
    RecordingCameraOptions next = options;
    switch (action.kind) {
    case Action::Kind::size: next.size = action.value; break;
    case Action::Kind::zoom:
        next.zoom =
            std::isfinite(action.value) ? std::clamp(action.value, 1.0, RecordingCameraOptions::maximumZoom) : 1.0;
        break;
    case Action::Kind::shape: next.shape = action.shape; break;
    case Action::Kind::corner: break;
    case Action::Kind::background: next.background = action.background; break;
    case Action::Kind::border: next.border = action.border; break;
    case Action::Kind::device: next.deviceID = action.device; break;
    case Action::Kind::toggleMirror: next.mirrored = !next.mirrored; break;
    case Action::Kind::toggleShadow: next.shadow = !next.shadow; break;
    case Action::Kind::toggleCenterStage: next.centerStage = !next.centerStage; break;
    case Action::Kind::resetFraming:
        next.zoom = 1;
        next.pan = {};
        break;
    }
    return next;
}

QPointF location(const QRectF& near, double menuHeight, const QList<std::pair<QRectF, QRectF>>& screens)
{
    // In y-up points a rectangle's top() is its smallest y, its lower edge.
    double floor = 0;
    for (const auto& [frame, visible] : screens) {
        if (frame.intersects(near)) {
            floor = visible.top();
            break;
        }
    }
    QPointF corner(near.left(), near.top() - 4);
    if (corner.y() - menuHeight < floor)
        corner.setY(near.bottom() + 4 + menuHeight);
    return corner;
}

QPointF location(const QRectF& near, double menuHeight)
{
    QList<std::pair<QRectF, QRectF>> screens;
    for (QScreen* screen : QGuiApplication::screens())
        screens.append({Platform::ScreenGeometry::fromQt(QRectF(screen->geometry())),
                        Platform::ScreenGeometry::fromQt(QRectF(screen->availableGeometry()))});
    return location(near, menuHeight, screens);
}

}  // namespace RecordingCameraMenu

}  // namespace NebrikShared
