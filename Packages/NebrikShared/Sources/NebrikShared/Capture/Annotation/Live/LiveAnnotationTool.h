#pragma once
// The tools of drawing on the live screen, the backdrops behind that ink and
// the small model a toolbar binds to. Tools and backdrops are constants; the
// hosts pick tools by their letters and hand them to the live canvas.
#include "NebrikAnnotation/AnnotationKind.h"
#include "NebrikAnnotation/AnnotationTool.h"
#include "NebrikAnnotation/RGBAColor.h"
#include "Platform/Enum/RawEnum.h"

#include <QChar>
#include <QList>
#include <QObject>
#include <QString>
#include <cstdint>
#include <optional>

namespace NebrikShared {

// Textual form: the case name.
enum class LiveAnnotationTool : std::uint8_t {
    pen,
    highlighter,
    arrow,
    line,
    rectangle,
    ellipse,
    text,
    step,
    laser,
    eraser
};
Platform::RawTexts<u"pen", u"highlighter", u"arrow", u"line", u"rectangle", u"ellipse", u"text", u"step", u"laser",
                   u"eraser">
    rawValues(LiveAnnotationTool);

namespace LiveAnnotationTools {
// The lower-case letter that picks the tool.
QChar shortcutKey(LiveAnnotationTool tool);
// The icon map's name of the tool's symbol.
QString symbol(LiveAnnotationTool tool);
QString titleKey(LiveAnnotationTool tool);
// The editor tool whose drafting rules a new element follows; none for the
// laser and the eraser, which never make one.
std::optional<NebrikAnnotation::AnnotationTool> engineTool(LiveAnnotationTool tool);
double defaultLineWidth(LiveAnnotationTool tool);
bool createsElement(LiveAnnotationTool tool);
// Every tool, in declaration order.
const QList<LiveAnnotationTool>& presentationTools();
// pen, arrow, rectangle, text, laser, eraser.
const QList<LiveAnnotationTool>& recordingTools();
// The first tool of `tools` whose letter is exactly `key` (case matters); a
// tool the host does not offer is never picked.
std::optional<LiveAnnotationTool> tool(QChar key, const QList<LiveAnnotationTool>& tools);
// The tool that draws elements of this kind; none for kinds live ink never makes.
std::optional<LiveAnnotationTool> liveTool(const NebrikAnnotation::AnnotationKind& kind);
}  // namespace LiveAnnotationTools

// What lies behind the ink.
enum class LiveAnnotationBackdrop : std::uint8_t { none, dim, whiteboard, blackboard };
Platform::RawTexts<u"none", u"dim", u"whiteboard", u"blackboard"> rawValues(LiveAnnotationBackdrop);

namespace LiveAnnotationBackdrops {
QString titleKey(LiveAnnotationBackdrop backdrop);
QString symbol(LiveAnnotationBackdrop backdrop);
// How much of the screen it covers, 0…1.
double opacity(LiveAnnotationBackdrop backdrop);
// The boards hide the screen completely.
bool isOpaque(LiveAnnotationBackdrop backdrop);
// The cycle runs none, whiteboard, blackboard, none; dim leaves it for the whiteboard.
LiveAnnotationBackdrop nextInCycle(LiveAnnotationBackdrop backdrop);
}  // namespace LiveAnnotationBackdrops

// The toolbar's state: whoever owns it writes the fields, and every assignment
// is told to the views bound to it.
class LiveAnnotationToolbarModel final : public QObject {
    Q_OBJECT
public:
    explicit LiveAnnotationToolbarModel(QObject* parent = nullptr) : QObject(parent) {}

    LiveAnnotationTool tool() const { return m_tool; }
    NebrikAnnotation::RGBAColor color() const { return m_color; }
    LiveAnnotationBackdrop backdrop() const { return m_backdrop; }
    void setTool(LiveAnnotationTool tool);
    void setColor(const NebrikAnnotation::RGBAColor& color);
    void setBackdrop(LiveAnnotationBackdrop backdrop);

    // red, yellow, green, blue, white, black.
    static const QList<NebrikAnnotation::RGBAColor>& palette();

Q_SIGNALS:
    void toolChanged();
    void colorChanged();
    void backdropChanged();

private:
    LiveAnnotationTool m_tool = LiveAnnotationTool::pen;
    NebrikAnnotation::RGBAColor m_color = NebrikAnnotation::RGBAColor::redColor();
    LiveAnnotationBackdrop m_backdrop = LiveAnnotationBackdrop::none;
};

}  // namespace NebrikShared
