#pragma once
// What the presentation toolbar shows: the input mode, the tool and colour,
// the backdrop, whether the magnifier and effects are on, whether there is ink,
// the bar's orientation and the exit hot key. The presentation controller
// writes it (the panel writes the orientation); the bar redraws on its signals.
//
// Every assignment is told, also one that leaves the value as it was: the bar
// refreshes on each. Main thread only.
#include "NebrikShared/Capture/Annotation/Live/LiveAnnotationTool.h"

#include <QObject>
#include <QString>
#include <cstdint>
#include <optional>

namespace NebrikShared {

// Passing the pointer through, drawing, or drawing while the draw modifier is held.
enum class PresentationInputMode : std::uint8_t { passthrough, annotate, transient };

constexpr bool isDrawing(PresentationInputMode mode)
{
    return mode != PresentationInputMode::passthrough;
}

class PresentationToolbarModel final : public QObject {
    Q_OBJECT
public:
    explicit PresentationToolbarModel(QObject* parent = nullptr) : QObject(parent) {}

    PresentationInputMode mode() const { return m_mode; }
    LiveAnnotationTool tool() const { return m_tool; }
    NebrikAnnotation::RGBAColor color() const { return m_color; }
    LiveAnnotationBackdrop backdrop() const { return m_backdrop; }
    bool magnifier() const { return m_magnifier; }
    bool effectsOn() const { return m_effectsOn; }
    bool hasInk() const { return m_hasInk; }
    bool isVertical() const { return m_isVertical; }
    std::optional<QString> exitHotkey() const { return m_exitHotkey; }

    void setMode(PresentationInputMode mode);
    void setTool(LiveAnnotationTool tool);
    void setColor(const NebrikAnnotation::RGBAColor& color);
    void setBackdrop(LiveAnnotationBackdrop backdrop);
    void setMagnifier(bool on);
    void setEffectsOn(bool on);
    void setHasInk(bool hasInk);
    void setVertical(bool vertical);
    void setExitHotkey(const std::optional<QString>& name);

    // The live palette: red, yellow, green, blue, white, black.
    static const QList<NebrikAnnotation::RGBAColor>& palette() { return LiveAnnotationToolbarModel::palette(); }

Q_SIGNALS:
    void modeChanged();
    void toolChanged();
    void colorChanged();
    void backdropChanged();
    void magnifierChanged();
    void effectsOnChanged();
    void hasInkChanged();
    void isVerticalChanged();
    void exitHotkeyChanged();

private:
    PresentationInputMode m_mode = PresentationInputMode::passthrough;
    LiveAnnotationTool m_tool = LiveAnnotationTool::pen;
    NebrikAnnotation::RGBAColor m_color = NebrikAnnotation::RGBAColor::redColor();
    LiveAnnotationBackdrop m_backdrop = LiveAnnotationBackdrop::none;
    bool m_magnifier = false;
    bool m_effectsOn = false;
    bool m_hasInk = false;
    bool m_isVertical = false;
    std::optional<QString> m_exitHotkey;
};

}  // namespace NebrikShared
