// What a press on an image sticker becomes, from the points the view forwards:
// the click slop, the drag that moves the window, the pan while zoomed into a
// part, the edge and corner resizes, the double click that closes, and the
// states in which presses do nothing.
#include "NebrikShared/Capture/PinnedContent/Interaction/PinnedImagePointer.h"
#include "PointerEventLog.h"

#include <gtest/gtest.h>

using namespace NebrikShared;
using NebrikSharedTests::PointerEventLog;
using Edge = PinnedImageResizeEdge;

namespace {

// The sticker's window (y up) and its view: the view's (100, 50) is the
// screen's (600, 350).
const QRectF frame(500, 300, 200, 100);
const QSizeF size(200, 100);

struct Step {
    enum class Kind { press, drag, release, doubleClick } kind;
    QPointF point;  // press: in the view; drag: on the screen
    bool zoomed = false;
    bool selecting = false;
};
Step press(QPointF view)
{
    return {Step::Kind::press, view};
}
Step drag(QPointF screen, bool zoomed = false)
{
    return {Step::Kind::drag, screen, zoomed};
}
Step release()
{
    return {Step::Kind::release, {}};
}
Step doubleClick(bool selecting = false)
{
    return {Step::Kind::doubleClick, {}, false, selecting};
}

QStringList run(const PinnedImagePointer::State& state, const QList<Step>& steps)
{
    PointerEventLog log;
    PinnedImagePointer pointer({[&](QPointF o) { log.move(o); }, [&](QPointF d) { log.pan(d); },
                                [&](const QRectF& f, Edge e, QPointF a, QPointF b) { log.resize(f, e, a, b); },
                                [&] { log.note(QStringLiteral("close")); }});
    for (const Step& step : steps) {
        switch (step.kind) {
        case Step::Kind::press: {
            const QPointF screen(frame.left() + step.point.x(), frame.top() + size.height() - step.point.y());
            pointer.press(step.point, size, screen, state);
            break;
        }
        case Step::Kind::drag: pointer.drag(step.point, step.zoomed); break;
        case Step::Kind::release: pointer.release(); break;
        case Step::Kind::doubleClick: pointer.doubleClick(step.selecting); break;
        }
    }
    return log.lines;
}

}  // namespace

TEST(PinnedImagePointer, PressesBecomeMovesPansResizesOrACloseAsTheStickerAllows)
{
    const PinnedImagePointer::State plain{frame};
    const PinnedImagePointer::State zoomed{frame, true};
    const PinnedImagePointer::State selecting{frame, false, true};
    const PinnedImagePointer::State turning{frame, false, false, true};
    const struct {
        const char* name;
        PinnedImagePointer::State state;
        QList<Step> steps;
        QStringList expected;
    } cases[] = {
        {"a press that stays within the slop is no drag", plain, {press({100, 50}), drag({602, 348}), release()}, {}},
        {"past the slop on one axis the window follows the whole drag, and keeps following",
         plain,
         {press({100, 50}), drag({603, 350}), drag({601, 351}), release()},
         {"move 503,300", "move 501,301"}},
        {"the slop counts each axis alone: a short diagonal is no drag",
         plain,
         {press({100, 50}), drag({602, 352})},
         {}},
        {"zoomed into a part the drag pans the picture from its first step, step by step",
         zoomed,
         {press({100, 50}), drag({601, 350}, true), drag({605, 347}, true)},
         {"pan 1,0", "pan 4,-3"}},
        {"zoomed into a part the edges do not resize", zoomed, {press({198, 50}), drag({700, 350}, true)}, {"pan 2,0"}},
        {"a zoom that ends mid-drag moves the window by the whole drag",
         zoomed,
         {press({100, 50}), drag({601, 350}, true), drag({610, 350}, false)},
         {"pan 1,0", "move 510,300"}},
        {"near a side a drag resizes from the frame and pointer of the press",
         plain,
         {press({198, 50}), drag({720, 350}), drag({730, 340}), release()},
         {"resize right 500,300 698,350 -> 720,350", "resize right 500,300 698,350 -> 730,340"}},
        {"a corner reaches 12 points in",
         plain,
         {press({11, 11}), drag({500, 400})},
         {"resize topLeft 500,300 511,389 -> 500,400"}},
        {"a double click closes the sticker and ends the press",
         plain,
         {press({100, 50}), release(), doubleClick(), drag({650, 350}), release()},
         {"close"}},
        {"a double click during a drag ends it",
         plain,
         {press({100, 50}), drag({610, 350}), doubleClick(), drag({620, 350})},
         {"move 510,300", "close"}},
        {"the release ends the drag", plain, {press({100, 50}), release(), drag({650, 350})}, {}},
        {"while its text is selected a press neither moves nor resizes, and a double click does not close",
         selecting,
         {press({100, 50}), drag({650, 350}), release(), press({198, 50}), drag({720, 350}), doubleClick(true)},
         {}},
        {"while it turns a press does nothing", turning, {press({100, 50}), drag({650, 350})}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(run(c.state, c.steps), c.expected) << c.name;
}

TEST(PinnedImagePointer, EdgesReachEightPointsInAndCornersTwelveButNoneWhileZoomedIntoAPart)
{
    const struct {
        QPointF point;  // y down
        bool zoomed;
        std::optional<Edge> edge;
    } cases[] = {
        {.point = {100, 50}, .zoomed = false, .edge = std::nullopt},
        {.point = {5, 50}, .zoomed = false, .edge = Edge::left},
        {.point = {195, 50}, .zoomed = false, .edge = Edge::right},
        {.point = {100, 3}, .zoomed = false, .edge = Edge::top},
        {.point = {100, 95}, .zoomed = false, .edge = Edge::bottom},
        {.point = {11, 11}, .zoomed = false, .edge = Edge::topLeft},
        {.point = {13, 13}, .zoomed = false, .edge = std::nullopt},
        {.point = {195, 95}, .zoomed = false, .edge = Edge::bottomRight},
        {.point = {9, 50}, .zoomed = false, .edge = std::nullopt},
        {.point = {5, 50}, .zoomed = true, .edge = std::nullopt},
        {.point = {11, 11}, .zoomed = true, .edge = std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PinnedImagePointer::edgeAt(c.point, size, c.zoomed), c.edge)
            << c.point.x() << "," << c.point.y() << (c.zoomed ? " zoomed" : "");
}
