#pragma once
// What each annotation tool remembers of its style between uses: its colour,
// width and font size, its switches and the amounts behind them. The editor's
// commands read and write the maps; the saved style record holds them all but
// the colours of tools that do not share one. A tool with no entry follows its
// default.
#include "NebrikAnnotation/AnnotationTool.h"
#include "NebrikAnnotation/RGBAColor.h"

#include <QHash>
#include <QSizeF>
#include <optional>

namespace NebrikShared {

struct AnnotationToolMemory {
    using Tool = NebrikAnnotation::AnnotationTool;
    using RGBAColor = NebrikAnnotation::RGBAColor;

    QHash<Tool, RGBAColor> toolColors;
    QHash<Tool, double> rememberedFontSizes;
    QHash<Tool, double> toolWidths;
    QHash<Tool, bool> toolDashed;
    QHash<Tool, bool> toolShadow;
    QHash<Tool, bool> toolOutline;
    QHash<Tool, bool> toolFill;
    QHash<Tool, double> toolOutlineWidth;
    QHash<Tool, double> toolShadowRadius;
    QHash<Tool, QSizeF> toolShadowOffset;
    QHash<Tool, double> toolDashLength;
    QHash<Tool, double> toolOpacity;
    QHash<Tool, double> toolFillOpacity;

    // What one tool remembers, nothing when it keeps none.
    std::optional<RGBAColor> rememberedColor(Tool slot) const { return find(toolColors, slot); }
    std::optional<double> rememberedWidth(Tool tool) const { return find(toolWidths, tool); }
    std::optional<double> rememberedFontSize(Tool tool) const { return find(rememberedFontSizes, tool); }

private:
    template <typename T>
    static std::optional<T> find(const QHash<Tool, T>& memory, Tool tool)
    {
        if (const auto it = memory.constFind(tool); it != memory.cend())
            return *it;
        return std::nullopt;
    }
};

}  // namespace NebrikShared
