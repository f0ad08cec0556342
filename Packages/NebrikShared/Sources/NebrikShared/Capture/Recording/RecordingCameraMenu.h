#pragma once
// The camera bubble's menu as plain values: what the system offers when it
// opens (cameras, the largest side the region allows, Center Stage, background
// effects), the commands its items carry, the tree of items, and the function
// that applies a command to the options. Titles are looked up when the tree is
// built, so a menu built after a language change speaks the new language.
// Main thread (the titles come from the localisation tables).
#include "NebrikShared/Capture/Recording/RecordingCameraOptions.h"

#include <QHash>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <limits>
#include <optional>
#include <utility>

namespace NebrikShared {

struct RecordingCameraCapabilities {
    // Device id to display name, and the ids in the order they are offered.
    QHash<QString, QString> cameras;
    QStringList cameraOrder;
    double maximumSide = std::numeric_limits<double>::max();
    bool centerStageSupported = false;
    // Whether the person can be told from the background (blur, remove). No
    // segmentation model is available here, so it is false on this platform.
    bool backgroundEffectsSupported = false;

    // A list that names one id twice keeps its first entry.
    static RecordingCameraCapabilities make(const QList<std::pair<QString, QString>>& cameras, double maximumSide,
                                            bool centerStageSupported);
    friend bool operator==(const RecordingCameraCapabilities&, const RecordingCameraCapabilities&) = default;
};

struct RecordingCameraAction {
    enum class Kind {
        size,
        zoom,
        shape,
        corner,
        background,
        border,
        device,
        toggleMirror,
        toggleShadow,
        toggleCenterStage,
        resetFraming,
    };
    Kind kind = Kind::resetFraming;
    // Only the payload of the kind is set; the others keep these values.
    double value = 0;
    RecordingCameraShape shape = RecordingCameraShape::circle;
    RecordingCameraCorner corner = RecordingCameraCorner::bottomRight;
    RecordingCameraBackground background = RecordingCameraBackground::none;
    RecordingCameraBorder border = RecordingCameraBorder::none;
    std::optional<QString> device;

    static RecordingCameraAction ofSize(double points)
    {
        return with(Kind::size, &RecordingCameraAction::value, points);
    }
    static RecordingCameraAction ofZoom(double zoom) { return with(Kind::zoom, &RecordingCameraAction::value, zoom); }
    static RecordingCameraAction of(RecordingCameraShape s)
    {
        return with(Kind::shape, &RecordingCameraAction::shape, s);
    }
    static RecordingCameraAction of(RecordingCameraCorner c)
    {
        return with(Kind::corner, &RecordingCameraAction::corner, c);
    }
    static RecordingCameraAction of(RecordingCameraBackground b)
    {
        return with(Kind::background, &RecordingCameraAction::background, b);
    }
    static RecordingCameraAction of(RecordingCameraBorder b)
    {
        return with(Kind::border, &RecordingCameraAction::border, b);
    }
    static RecordingCameraAction ofDevice(std::optional<QString> id)
    {
        return with(Kind::device, &RecordingCameraAction::device, std::move(id));
    }
    static RecordingCameraAction of(Kind toggleOrReset)
    {
        RecordingCameraAction action;
        action.kind = toggleOrReset;
        return action;
    }

    friend bool operator==(const RecordingCameraAction&, const RecordingCameraAction&) = default;

private:
    template <typename T>
    static RecordingCameraAction with(Kind kind, T RecordingCameraAction::*field, T payload)
    {
        RecordingCameraAction action;
        action.kind = kind;
        action.*field = std::move(payload);
        return action;
    }
};

struct RecordingCameraMenuNode {
    enum class Content { action, submenu, separator, hint };

    QString title;
    Content content = Content::separator;
    RecordingCameraAction action;
    QList<RecordingCameraMenuNode> children;
    bool isOn = false;
    bool isEnabled = false;

    friend bool operator==(const RecordingCameraMenuNode&, const RecordingCameraMenuNode&) = default;
};

namespace RecordingCameraMenu {

// Blank, middle dot, blank: between a submenu's name and its current value.
inline const QString joiner = QStringLiteral(" \u00B7 ");

QList<RecordingCameraMenuNode> nodes(const RecordingCameraOptions& options,
                                     const RecordingCameraCapabilities& capabilities);
// Rounded to two decimals: whole numbers as "2x", others with two significant
// digits ("1.2x" for 1.25).
QString zoomLabel(double zoom);
// The size's text: automatic, a preset's title or the custom text.
QString sizeLabel(double size);
// A corner leaves the options as they are: the controller moves the bubble.
RecordingCameraOptions apply(const RecordingCameraAction& action, const RecordingCameraOptions& options);

// The menu's top-left corner (global points, y up) for a menu opened beside
// `near` (a button): 4 points below it, or 4 points above it when the menu
// would reach below the visible part of the first screen that meets it.
// `screens` holds each screen's frame and visible frame, in screen order.
QPointF location(const QRectF& near, double menuHeight, const QList<std::pair<QRectF, QRectF>>& screens);
// The same against the running desktop's screens.
QPointF location(const QRectF& near, double menuHeight);

}  // namespace RecordingCameraMenu

}  // namespace NebrikShared
