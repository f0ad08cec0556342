#include "NebrikShared/Presentation/PresentationToolbarModel.h"

namespace NebrikShared {

void PresentationToolbarModel::setMode(PresentationInputMode mode)
{
    m_mode = mode;
    Q_EMIT modeChanged();
}

void PresentationToolbarModel::setTool(LiveAnnotationTool tool)
{
    m_tool = tool;
    Q_EMIT toolChanged();
}

void PresentationToolbarModel::setColor(const NebrikAnnotation::RGBAColor& color)
{
    m_color = color;
    Q_EMIT colorChanged();
}

void PresentationToolbarModel::setBackdrop(LiveAnnotationBackdrop backdrop)
{
    m_backdrop = backdrop;
    Q_EMIT backdropChanged();
}

void PresentationToolbarModel::setMagnifier(bool on)
{
    m_magnifier = on;
    Q_EMIT magnifierChanged();
}

void PresentationToolbarModel::setEffectsOn(bool on)
{
    m_effectsOn = on;
    Q_EMIT effectsOnChanged();
}

void PresentationToolbarModel::setHasInk(bool hasInk)
{
    m_hasInk = hasInk;
    Q_EMIT hasInkChanged();
}

void PresentationToolbarModel::setVertical(bool vertical)
{
    m_isVertical = vertical;
    Q_EMIT isVerticalChanged();
}

void PresentationToolbarModel::setExitHotkey(const std::optional<QString>& name)
{
    m_exitHotkey = name;
    Q_EMIT exitHotkeyChanged();
}

}  // namespace NebrikShared
