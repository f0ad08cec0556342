// Presses, drags, releases and keys on the offscreen canvas widget, sent as Qt
// events, with the recording editor: what reaches the editor, what the canvas
// does itself, and what it leaves to its host.
#include "Capture/Annotation/RecordingAnnotationEditor.h"

#include "NebrikShared/Capture/Annotation/InlineTextField.h"
#include "NebrikShared/Capture/Annotation/UI/AnnotationCanvasView.h"

#include "NebrikAnnotation/ElementBounds.h"

#include "Platform/Concurrency/Scheduler.h"
#include "Platform/Pasteboard/Pasteboard.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace NebrikShared;
using namespace NebrikAnnotation;
using Testing::makeElement;
using Testing::RecordingAnnotationEditor;

namespace {

// A 400 × 300 image in a 400 × 300 view: view and image points are the same.
struct Canvas {
    RecordingAnnotationEditor editor;
    Platform::ManualScheduler scheduler;
    QWidget window;
    AnnotationCanvasView* view = nullptr;
    QLineEdit* other = nullptr;
    QStringList hostKeys;
    int escapes = 0, confirms = 0;

    Canvas()
    {
        editor.doc.base = QImage(400, 300, QImage::Format_ARGB32_Premultiplied);
        editor.doc.base.fill(Qt::white);
        editor.style.fontSize = 40;
        AnnotationCanvasView::Services services;
        services.largestCursor = [] { return std::optional<QSize>(QSize(64, 64)); };
        services.pasteboard = &Platform::Pasteboard::general();
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        view = new AnnotationCanvasView(editor, scheduler, services, &window);
        view->setFixedSize(400, 300);
        other = new QLineEdit(&window);
        layout->addWidget(view);
        layout->addWidget(other);
        window.show();
        view->logic().mapping().setViewSize(QSizeF(400, 300));
        view->setFocus();
        editor.calls.clear();
    }
    QUuid add(AnnotationElement element)
    {
        editor.doc.elements.append(element);
        return element.id;
    }
    void press(QPoint at, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mousePress(view, Qt::LeftButton, modifiers, at);
    }
    void release(QPoint at, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mouseRelease(view, Qt::LeftButton, modifiers, at);
    }
    void click(QPoint at, Qt::KeyboardModifiers modifiers = {})
    {
        press(at, modifiers);
        release(at, modifiers);
    }
    void drag(QPoint to, Qt::KeyboardModifiers modifiers = {})
    {
        QMouseEvent move(QEvent::MouseMove, QPointF(to), view->mapToGlobal(QPointF(to)), Qt::NoButton, Qt::LeftButton,
                         modifiers);
        QApplication::sendEvent(view, &move);
    }
    // A key as the window system sends it: the physical key's X code, Qt's key and the text.
    bool key(QEvent::Type type, int qtKey, Qt::KeyboardModifiers modifiers, const QString& text, quint32 xKeyCode = 0,
             bool autoRepeat = false)
    {
        QKeyEvent event(type, qtKey, modifiers, xKeyCode, 0, 0, text, autoRepeat);
        QApplication::sendEvent(view, &event);
        return event.isAccepted();
    }
    bool keyDown(int qtKey, Qt::KeyboardModifiers modifiers = {}, const QString& text = {}, quint32 xKeyCode = 0,
                 bool autoRepeat = false)
    {
        return key(QEvent::KeyPress, qtKey, modifiers, text, xKeyCode, autoRepeat);
    }
    QString calls() const { return editor.calls.join(u' '); }
};

}  // namespace

TEST(AnnotationCanvasGestures, AThirdQuickClickStillCountsAsADoubleClick)
{
    Canvas c;
    const QUuid arrow = c.add(makeElement(AnnotationKindCase::arrow, Geometry::segment({50, 150}, {350, 150})));
    c.click({100, 150});
    c.click({100, 150});
    c.click({100, 150});
    // The first is a press; the second and third insert a bend point.
    EXPECT_EQ(c.editor.calls.count(QStringLiteral("insertMidPoint(100,150)")), 2) << c.calls().toStdString();
    EXPECT_EQ(c.editor.selected, arrow);
    c.editor.calls.clear();
    // After the interval, a single click again.
    c.scheduler.advance(1.0);
    c.click({100, 150});
    EXPECT_TRUE(c.calls().startsWith(QStringLiteral("pointerDown(100,150)"))) << c.calls().toStdString();
    // Too far apart: two single clicks.
    c.editor.calls.clear();
    c.scheduler.advance(1.0);
    c.click({100, 150});
    c.click({300, 150});
    EXPECT_FALSE(c.calls().contains(QStringLiteral("insertMidPoint"))) << c.calls().toStdString();
}

TEST(AnnotationCanvasGestures, PressDecisions)
{
    {
        // The text tool places a text whose first line is centred on the press;
        // its field opens at the release, not at the press.
        Canvas c;
        c.editor.currentTool = AnnotationTool::text;
        c.editor.textDraftAnswer = AnnotationCanvasEditor::TextEdit{QString(), {100, 80}, 40};
        c.press({100, 100});
        const double half = ElementBounds::textSize(QStringLiteral(" "), 40).height() / 2;
        EXPECT_EQ(c.editor.last(), QStringLiteral("beginTextDraft(100,%1)").arg(100 - half));
        EXPECT_FALSE(c.view->inlineField().isOpen());
        c.release({100, 100});
        EXPECT_EQ(c.editor.last(), QStringLiteral("promoteTextDraftToEdit"));
        EXPECT_TRUE(c.view->inlineField().isOpen());
        EXPECT_TRUE(c.view->testAttribute(Qt::WA_InputMethodEnabled));
    }
    {
        // With Ctrl the text tool's press goes to the editor.
        Canvas c;
        c.editor.currentTool = AnnotationTool::text;
        c.press({100, 100}, Qt::ControlModifier);
        EXPECT_EQ(c.editor.last(), QStringLiteral("pointerDown(100,100),0,0,1"));
    }
    {
        // Space held with two selected: a pan of both from anywhere, closed hand.
        Canvas c;
        const QUuid a = c.add(makeElement(AnnotationKindCase::rectangle, Geometry::rect({20, 20, 50, 50})));
        const QUuid b = c.add(makeElement(AnnotationKindCase::rectangle, Geometry::rect({200, 20, 50, 50})));
        c.editor.selected = a;
        c.editor.coSelectedOrder = {b};
        c.editor.spacePan = true;
        c.press({350, 250});
        c.drag({360, 255});
        c.release({360, 255});
        EXPECT_EQ(c.calls(), QStringLiteral("beginSelectionMove(350,250) pointerDragged(360,255),0,0 pointerUp"));
        // Nothing selected: as without the space bar.
        c.editor.selected.reset();
        c.editor.coSelectedOrder.clear();
        c.editor.calls.clear();
        c.scheduler.advance(1);
        c.click({350, 250});
        EXPECT_TRUE(c.calls().startsWith(QStringLiteral("pointerDown"))) << c.calls().toStdString();
    }
    {
        // A double click on empty canvas confirms when the host listens, and
        // is an ordinary press otherwise.
        Canvas c;
        c.view->onConfirm = [&] { ++c.confirms; };
        c.click({100, 100});
        c.click({100, 100});
        EXPECT_EQ(c.confirms, 1);
        c.view->onConfirm = nullptr;
        c.scheduler.advance(1);
        c.editor.calls.clear();
        c.click({100, 100});
        c.click({100, 100});
        EXPECT_EQ(c.editor.calls.count(QStringLiteral("pointerDown(100,100),0,0,0")), 2) << c.calls().toStdString();
    }
    {
        // Option-click on a bend point removes it.
        Canvas c;
        AnnotationElement bent = makeElement(AnnotationKindCase::arrow, Geometry::segment({50, 150}, {350, 150}));
        bent.style.midPoints = QList<QPointF>{{200, 100}};
        c.editor.selected = c.add(bent);
        c.click({200, 100}, Qt::AltModifier);
        // The release closes whatever the editor had begun.
        EXPECT_EQ(c.calls(), QStringLiteral("removeMidPoint(0) pointerUp"));
    }
}

TEST(AnnotationCanvasGestures, ClickToEditAndTheEndOfTextEntry)
{
    Canvas c;
    AnnotationElement text = makeElement(AnnotationKind::text(QStringLiteral("Hello")), Geometry::point({100, 100}));
    text.style.fontSize = 40;
    const QUuid id = c.add(text);
    c.editor.selected = id;
    c.editor.textEditAnswer = AnnotationCanvasEditor::TextEdit{QStringLiteral("Hello"), {100, 100}, 40};
    // Moved by 3 points: only a move.
    c.press({120, 120});
    c.drag({123, 120});
    c.release({123, 120});
    EXPECT_FALSE(c.editor.calls.contains(QStringLiteral("beginTextEdit(%1)").arg(RecordingAnnotationEditor::u(id))));
    EXPECT_FALSE(c.view->inlineField().isOpen());
    // A click: opened in place at the release.
    c.scheduler.advance(1);
    c.press({120, 120});
    c.release({121, 121});
    EXPECT_EQ(c.editor.last(), QStringLiteral("beginTextEdit(%1)").arg(RecordingAnnotationEditor::u(id)));
    ASSERT_TRUE(c.view->inlineField().isOpen());

    // A press on empty canvas while the field is open commits it and does
    // nothing else, and so does one within a quarter second after.
    c.editor.calls.clear();
    c.scheduler.advance(1);
    c.click({350, 280});
    EXPECT_EQ(c.calls(), QStringLiteral("finishTextEdit(Hello) pointerUp"));
    c.scheduler.advance(0.2);
    c.editor.calls.clear();
    c.click({350, 250});
    EXPECT_EQ(c.calls(), QStringLiteral("pointerUp"));
    c.scheduler.advance(0.1);
    c.click({350, 220});
    EXPECT_EQ(c.editor.last(), QStringLiteral("pointerUp"));
}

TEST(AnnotationCanvasGestures, RotationSnapsAndTheLensDialCountsViewPoints)
{
    Canvas c;
    AnnotationCanvasLogic& logic = c.view->logic();
    const QUuid id = c.add(makeElement(AnnotationKindCase::rectangle, Geometry::rect({100, 100, 100, 100})));
    c.editor.selected = id;
    const struct {
        double pointerDegrees;
        bool shift;
        const char* expected;
    } cases[] = {
        {22.4, true, "updateRotation(15)"},   {22.5, true, "updateRotation(30)"}, {-22.5, true, "updateRotation(-30)"},
        {1.9, false, "updateRotation(0)"},    {-1.9, false, "updateRotation(0)"}, {2.5, false, "updateRotation(2.5)"},
        {190, false, "updateRotation(-170)"}, {360, false, "updateRotation(0)"},
    };
    for (const auto& r : cases) {
        logic.beginGesture(
            AnnotationCanvasLogic::RotationDrag{.center = QPointF(150, 150), .startAngle = 0, .startRotation = 0});
        const double radians = r.pointerDegrees * M_PI / 180;
        logic.setDragImagePoint(QPointF(150 + 80 * std::cos(radians), 150 + 80 * std::sin(radians)));
        logic.performActiveDrag(r.shift ? Qt::ShiftModifier : Qt::NoModifier);
        // Rounded so that 1e-14 of trigonometry does not show.
        QString last = c.editor.last();
        const double value = last.mid(15, last.size() - 16).toDouble();
        EXPECT_EQ(QStringLiteral("updateRotation(%1)").arg(std::round(value * 1000) / 1000), QString(r.expected))
            << r.pointerDegrees;
    }
    logic.beginGesture(AnnotationCanvasLogic::NoGesture{});

    // The dial: 36 view points to the right is one step of zoom, at any scale.
    c.editor.doc.elements[0].kind = AnnotationKindCase::magnifier;
    for (double viewScale : {1.0, 2.0}) {
        logic.mapping().setZoomScale(viewScale);
        logic.beginGesture(AnnotationCanvasLogic::LensDialDrag{.startZoom = 4, .startImageX = 100});
        logic.setDragImagePoint(QPointF(100 + 36 / logic.mapping().imageScale(), 150));
        logic.performActiveDrag({});
        EXPECT_EQ(c.editor.last(), QStringLiteral("setLensZoom(5)")) << viewScale;
    }
}

TEST(AnnotationCanvasGestures, KeysByPhysicalKeyAndCtrlByQtKey)
{
    Canvas c;
    const QUuid id = c.add(makeElement(AnnotationKindCase::rectangle, Geometry::rect({100, 100, 100, 100})));
    c.editor.selected = id;
    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
        QString text;
        quint32 xKeyCode;
        const char* expected;  // the last call, or "" for a key passed on
    } cases[] = {
        {Qt::Key_Equal, {}, "=", 0, "adjustPrimaryProperty(1)"},
        {Qt::Key_Plus, Qt::ShiftModifier, "+", 21, "adjustPrimaryProperty(10)"},
        // A German layout: "´" on the US "=" key, "ß" on the "-" key.
        {Qt::Key_Dead_Acute, {}, QString(), 21, "adjustPrimaryProperty(1)"},
        {Qt::Key_ssharp, {}, QStringLiteral("ß"), 20, "adjustPrimaryProperty(-1)"},
        // With Ctrl, "=" is no size change.
        {Qt::Key_Equal, Qt::ControlModifier, "=", 21, ""},
        // Ctrl+[ types the escape character; Ctrl+Shift+] arrives as "}".
        {Qt::Key_BracketLeft, Qt::ControlModifier, QStringLiteral("\x1b"), 34, "moveSelected(0)"},
        {Qt::Key_BraceRight, Qt::ControlModifier | Qt::ShiftModifier, QStringLiteral("\x1d"), 35,
         "moveSelectedToEdge(1)"},
        {Qt::Key_BracketRight, Qt::ControlModifier, QStringLiteral("\x1d"), 35, "moveSelected(1)"},
        {Qt::Key_Up, Qt::ControlModifier | Qt::ShiftModifier, QString(), 111, "moveSelectedToEdge(1)"},
        {Qt::Key_Down, Qt::ControlModifier, QString(), 116, "moveSelected(0)"},
        {Qt::Key_Z, Qt::ControlModifier, QStringLiteral("\x1a"), 52, "performUndo"},
        {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, QStringLiteral("\x1a"), 52, "performRedo"},
        {Qt::Key_A, Qt::ControlModifier, QStringLiteral("\x01"), 38, "selectAll"},
        {Qt::Key_D, Qt::ControlModifier, QStringLiteral("\x04"), 40, "duplicateSelected"},
        {Qt::Key_X, Qt::ControlModifier, QStringLiteral("\x18"), 53, "cutSelected"},
        {Qt::Key_Left, {}, QString(), 113, "nudgeSelected(-1,0)"},
        {Qt::Key_Up, Qt::ShiftModifier, QString(), 111, "nudgeSelected(0,-10)"},
        {Qt::Key_Backspace, {}, QStringLiteral("\b"), 22, "deleteSelected"},
        {Qt::Key_Delete, {}, QString(), 119, "deleteSelected"},
        {Qt::Key_Tab, {}, QStringLiteral("\t"), 23, "cycleColor(0)"},
        {Qt::Key_Backtab, Qt::ShiftModifier, QString(), 23, "cycleColor(1)"},
        {Qt::Key_F5, {}, QString(), 71, ""},
    };
    for (const auto& k : cases) {
        c.editor.calls.clear();
        const bool accepted = c.keyDown(k.key, k.modifiers, k.text, k.xKeyCode);
        const QString expected = QString::fromLatin1(k.expected);
        if (expected.isEmpty()) {
            EXPECT_TRUE(c.editor.calls.isEmpty()) << k.key << ": " << c.calls().toStdString();
            EXPECT_FALSE(accepted) << k.key;
        } else {
            EXPECT_TRUE(c.editor.last().startsWith(expected)) << k.key << ": " << c.calls().toStdString();
            EXPECT_TRUE(accepted) << k.key;
        }
    }
    // Without a selection arrows and Escape go to the host; "-" with the
    // select tool changes nothing and goes on too.
    c.editor.selected.reset();
    c.editor.calls.clear();
    EXPECT_FALSE(c.keyDown(Qt::Key_Right, {}, {}, 114));
    EXPECT_FALSE(c.keyDown(Qt::Key_Escape, {}, QStringLiteral("\x1b"), 9));
    EXPECT_FALSE(c.keyDown(Qt::Key_Minus, {}, QStringLiteral("-"), 20));
    EXPECT_TRUE(c.editor.calls.isEmpty()) << c.calls().toStdString();
    c.editor.selected = id;
    EXPECT_TRUE(c.keyDown(Qt::Key_Escape, {}, QStringLiteral("\x1b"), 9));
    EXPECT_EQ(c.editor.last(), QStringLiteral("clearSelection"));
    c.view->onEscape = [&] { ++c.escapes; };
    EXPECT_TRUE(c.keyDown(Qt::Key_Escape, {}, QStringLiteral("\x1b"), 9));
    EXPECT_EQ(c.escapes, 1);
}

TEST(AnnotationCanvasGestures, ToolLettersAndTheirConditions)
{
    Canvas c;
    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
        QString text;
        AnnotationTool expected;
    } cases[] = {
        {Qt::Key_R, {}, "r", AnnotationTool::rectangle},
        {Qt::Key_V, {}, "v", AnnotationTool::select},
        {Qt::Key_R, Qt::ShiftModifier, "R", AnnotationTool::rectangle},
        // No tool on "h": the tool stays.
        {Qt::Key_H, {}, "h", AnnotationTool::rectangle},
        // Shift+T without translation is the text tool.
        {Qt::Key_T, Qt::ShiftModifier, "T", AnnotationTool::text},
        {Qt::Key_N, {}, "n", AnnotationTool::stepBadge},
        // Alt or Meta with a letter is not a tool.
        {Qt::Key_A, Qt::AltModifier, "a", AnnotationTool::stepBadge},
        {Qt::Key_A, Qt::MetaModifier, "a", AnnotationTool::stepBadge},
    };
    for (const auto& k : cases) {
        c.keyDown(k.key, k.modifiers, k.text);
        EXPECT_EQ(c.editor.currentTool, k.expected) << k.text.toStdString();
    }
    c.editor.cropAllowed = false;
    EXPECT_FALSE(c.keyDown(Qt::Key_C, {}, QStringLiteral("c")));
    EXPECT_EQ(c.editor.currentTool, AnnotationTool::stepBadge);
    c.editor.cropAllowed = true;
    EXPECT_TRUE(c.keyDown(Qt::Key_C, {}, QStringLiteral("c")));
    EXPECT_EQ(c.editor.currentTool, AnnotationTool::crop);
    c.editor.translationSupported = c.editor.ocrSupported = true;
    c.keyDown(Qt::Key_T, Qt::ShiftModifier, QStringLiteral("T"));
    c.keyDown(Qt::Key_E, {}, QStringLiteral("e"));
    EXPECT_EQ(c.calls(), QStringLiteral("toggleTranslate toggleOCRMode"));
}

TEST(AnnotationCanvasGestures, TabReachesTheCanvasThroughTheFocusChain)
{
    Canvas c;
    c.window.activateWindow();
    c.view->setFocus();
    QTest::keyClick(c.view, Qt::Key_Tab);
    EXPECT_EQ(c.calls(), QStringLiteral("cycleColor(0)"));
    EXPECT_TRUE(c.view->hasFocus() || QApplication::focusWidget() == c.view || !c.window.isActiveWindow());
    EXPECT_NE(QApplication::focusWidget(), c.other);
}

TEST(AnnotationCanvasGestures, AnAutorepeatedSpaceKeepsThePan)
{
    Canvas c;
    constexpr quint32 space = 65;
    EXPECT_TRUE(c.key(QEvent::KeyPress, Qt::Key_Space, {}, QStringLiteral(" "), space));
    EXPECT_TRUE(c.editor.spacePan);
    // X11 repeats a held key as release and press pairs.
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(c.key(QEvent::KeyRelease, Qt::Key_Space, {}, QStringLiteral(" "), space, true));
        EXPECT_TRUE(c.key(QEvent::KeyPress, Qt::Key_Space, {}, QStringLiteral(" "), space, true));
        EXPECT_TRUE(c.editor.spacePan);
    }
    c.key(QEvent::KeyRelease, Qt::Key_Space, {}, QStringLiteral(" "), space);
    EXPECT_FALSE(c.editor.spacePan);
}

TEST(AnnotationCanvasGestures, PasteChoosesTheElementsThePictureOrNothing)
{
    Canvas c;
    AnnotationCanvasLogic::KeyServices& services = c.view->logic().keyServices;
    qint64 changeCount = 5;
    bool held = true, picture = true, pictureReadable = true;
    QStringList host;
    services.pasteboardChangeCount = [&] { return changeCount; };
    services.elementsHeld = [&] { return held; };
    services.elementsCopiedAt = [] { return std::optional<qint64>(5); };
    services.canImportPicture = [&] { return picture; };
    services.pasteSystemImage = [&] {
        host << QStringLiteral("pasteSystemImage");
        return pictureReadable;
    };
    const auto paste = [&] {
        c.editor.calls.clear();
        host.clear();
        c.keyDown(Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"), 55);
        return (c.editor.calls + host).join(u' ');
    };
    EXPECT_EQ(paste(), QStringLiteral("pasteElement"));
    changeCount = 6;
    EXPECT_EQ(paste(), QStringLiteral("pasteSystemImage"));
    // A picture offered but not given: the held elements.
    pictureReadable = false;
    EXPECT_EQ(paste(), QStringLiteral("pasteElement pasteSystemImage"));
    held = false;
    picture = false;
    EXPECT_EQ(paste(), QString());

    // Ctrl+C in recognition mode copies the selected image text; without any,
    // the selected elements.
    bool liveText = true;
    services.copyLiveText = [&] {
        host << QStringLiteral("copyLiveText");
        return liveText;
    };
    // A QString, not the builder of one: that would point into this call's frame.
    const auto copy = [&]() -> QString {
        c.editor.calls.clear();
        host.clear();
        const bool accepted = c.keyDown(Qt::Key_C, Qt::ControlModifier, QStringLiteral("\x03"), 54);
        return (c.editor.calls + host).join(u' ') + (accepted ? QString() : QStringLiteral(" (passed on)"));
    };
    EXPECT_EQ(copy(), QStringLiteral("copySelected(6)"));
    c.editor.ocr = true;
    EXPECT_EQ(copy(), QStringLiteral("copyLiveText"));
    liveText = false;
    EXPECT_EQ(copy(), QStringLiteral("copySelected(6) copyLiveText"));
}

TEST(AnnotationCanvasGestures, TheFieldTakesKeysAndTheInputMethodAndCommitsOnlyWhenTheTextIsLeft)
{
    Canvas c;
    c.editor.currentTool = AnnotationTool::text;
    c.editor.textDraftAnswer = AnnotationCanvasEditor::TextEdit{QString(), {100, 80}, 40};
    EXPECT_FALSE(c.view->testAttribute(Qt::WA_InputMethodEnabled));
    c.click({100, 100});
    ASSERT_TRUE(c.view->inlineField().isOpen());
    EXPECT_TRUE(c.view->testAttribute(Qt::WA_InputMethodEnabled));
    // Letters type instead of choosing tools.
    c.keyDown(Qt::Key_R, {}, QStringLiteral("r"));
    EXPECT_EQ(c.editor.currentTool, AnnotationTool::text);
    EXPECT_EQ(c.view->inlineField().text(), QStringLiteral("r"));

    // The input method's preedit shows at the caret, then is committed.
    const QRectF caret = static_cast<QWidget*>(c.view)->inputMethodQuery(Qt::ImCursorRectangle).toRectF();
    QInputMethodEvent preedit(QStringLiteral("にほ"), {QInputMethodEvent::Attribute(QInputMethodEvent::Cursor, 2, 1)});
    QApplication::sendEvent(c.view, &preedit);
    EXPECT_EQ(c.view->inlineField().preeditText(), QStringLiteral("にほ"));
    EXPECT_EQ(c.view->inlineField().displayText(), QStringLiteral("rにほ"));
    const QRectF during = static_cast<QWidget*>(c.view)->inputMethodQuery(Qt::ImCursorRectangle).toRectF();
    EXPECT_GT(during.x(), caret.x()) << "the caret follows the preedit";
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("日本"));
    QApplication::sendEvent(c.view, &commit);
    EXPECT_EQ(c.view->inlineField().text(), QStringLiteral("r日本"));

    // Another window taking the focus, or a popup, leaves the field open.
    for (Qt::FocusReason reason : {Qt::ActiveWindowFocusReason, Qt::PopupFocusReason}) {
        QFocusEvent out(QEvent::FocusOut, reason);
        QApplication::sendEvent(c.view, &out);
        EXPECT_TRUE(c.view->inlineField().isOpen()) << reason;
    }
    EXPECT_FALSE(c.editor.calls.join(u' ').contains(QStringLiteral("finishTextEdit")));
    // Another widget of the window taking it ends the typing.
    c.other->setFocus(Qt::TabFocusReason);
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(c.view, &out);
    EXPECT_FALSE(c.view->inlineField().isOpen());
    EXPECT_EQ(c.editor.last(), QStringLiteral("finishTextEdit(r日本)"));
    EXPECT_FALSE(c.view->testAttribute(Qt::WA_InputMethodEnabled));
}

TEST(AnnotationCanvasGestures, EscapeAndARightPressEndTheFieldWithoutCommitting)
{
    Canvas c;
    c.editor.currentTool = AnnotationTool::text;
    c.editor.textDraftAnswer = AnnotationCanvasEditor::TextEdit{QString(), {100, 80}, 40};
    c.click({100, 100});
    c.keyDown(Qt::Key_H, {}, QStringLiteral("H"));
    c.keyDown(Qt::Key_Escape, {}, QStringLiteral("\x1b"), 9);
    EXPECT_FALSE(c.view->inlineField().isOpen());
    EXPECT_EQ(c.editor.last(), QStringLiteral("cancelTextEdit"));

    c.scheduler.advance(1);
    c.click({200, 200});
    ASSERT_TRUE(c.view->inlineField().isOpen());
    c.editor.calls.clear();
    c.view->onEscape = [&] { ++c.escapes; };
    QTest::mouseClick(c.view, Qt::RightButton, {}, QPoint(300, 250));
    EXPECT_FALSE(c.view->inlineField().isOpen());
    EXPECT_EQ(c.escapes, 1);
    EXPECT_TRUE(c.editor.calls.isEmpty()) << c.calls().toStdString();
}
