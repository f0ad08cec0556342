// The in-place editor without a widget: keys, pointer, input method, focus,
// how its edits end, and that it draws where and as the finished element will.
// A 400 × 300 document in an 800 × 800 view: scale 2, image (0, 0) at view
// (0, 100).
#include "Capture/Annotation/RecordingAnnotationEditor.h"

#include "NebrikShared/Capture/Annotation/AnnotationCanvasLogic.h"
#include "NebrikShared/Capture/Annotation/InlineTextField.h"
#include "NebrikShared/Shared/Localization/Localization.h"

#include "NebrikAnnotation/AnnotationElementsReader.h"
#include "NebrikAnnotation/AnnotationRenderer.h"
#include "NebrikAnnotation/AnnotationText.h"
#include "NebrikAnnotation/ElementDrawing.h"
#include "NebrikAnnotation/ElementRotation.h"
#include "NebrikAnnotation/StepBadgeLabel.h"

#include <TestSupport/TestSupport.h>

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <cmath>
#include <gtest/gtest.h>

using namespace NebrikShared;
using namespace NebrikAnnotation;
using Testing::RecordingAnnotationEditor;
using KeyResult = InlineTextField::KeyResult;

namespace {

struct Fixture {
    RecordingAnnotationEditor editor;
    AnnotationCanvasLogic logic{editor};
    Platform::ManualScheduler scheduler;
    InlineTextField field{editor.textField(), logic.mapping(), logic.inlineState(), scheduler};
    QString clipboard;
    // While set, pastes wait here as another program's clipboard does.
    bool holdsPastes = false;
    QList<std::function<void(const QString&)>> heldPastes;
    QList<QRectF> repaints;
    QList<bool> openChanges;

    Fixture(QSize image = {400, 300}, QSizeF view = {800, 800})
    {
        editor.doc.base = QImage(image, QImage::Format_ARGB32_Premultiplied);
        editor.doc.base.fill(Qt::white);
        logic.mapping().setViewSize(view);
        field.readClipboard = [this](std::function<void(const QString&)> done) {
            if (holdsPastes)
                heldPastes.append(std::move(done));
            else
                done(clipboard);
        };
        field.writeClipboard = [this](const QString& text) { clipboard = text; };
        field.onRepaint = [this](const QRectF& rect) { repaints.append(rect); };
        field.onOpenChanged = [this](bool open) { openChanges.append(open); };
    }
    // An existing text element being edited, opened in the field.
    QUuid editText(const QString& text, QPointF anchor, AnnotationStyle style = {})
    {
        AnnotationElement element;
        element.id = QUuid::createUuid();
        element.kind = AnnotationKind::text(text);
        element.geometry = Geometry::point(anchor);
        element.style = style;
        editor.doc.elements.append(element);
        editor.editText = element.id;
        field.beginText(anchor, text, style.fontSize, style.strokeColor, style);
        return element.id;
    }
    KeyResult key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {})
    {
        return field.keyPress(key, modifiers, text);
    }
    void type(const QString& text)
    {
        for (QChar c : text)
            field.keyPress(0, Qt::NoModifier, QString(c));
    }
    QString selected() const
    {
        const int from = std::min(field.cursorPosition(), field.anchorPosition());
        const int to = std::max(field.cursorPosition(), field.anchorPosition());
        return field.text().mid(from, to - from);
    }
};

constexpr auto Ctrl = Qt::ControlModifier;
constexpr auto Shift = Qt::ShiftModifier;

}  // namespace

TEST(InlineTextField, EditingKeys)
{
    struct Step {
        int key;
        Qt::KeyboardModifiers modifiers;
        QString text;
    };
    struct Case {
        const char* name;
        QString start;
        QList<Step> steps;
        QString text;
        int cursor;
        QString selection;
    };
    const QList<Case> cases = {
        {"typing appends at the end", "", {{0, {}, "H"}, {0, {}, "i"}}, "Hi", 2, ""},
        {"left then type inserts", "ac", {{Qt::Key_Left, {}, {}}, {0, {}, "b"}}, "abc", 2, ""},
        {"shift extends", "hello", {{Qt::Key_Left, Shift, {}}, {Qt::Key_Left, Shift, {}}}, "hello", 3, "lo"},
        {"left collapses a selection to its start",
         "hello",
         {{Qt::Key_Left, Shift, {}}, {Qt::Key_Left, Shift, {}}, {Qt::Key_Left, {}, {}}},
         "hello",
         3,
         ""},
        {"ctrl moves by words",
         "one two three",
         {{Qt::Key_Left, Ctrl, {}}, {Qt::Key_Left, Ctrl, {}}},
         "one two three",
         4,
         ""},
        {"ctrl+shift selects a word",
         "one two",
         {{Qt::Key_Home, {}, {}}, {Qt::Key_Right, Ctrl | Shift, {}}},
         "one two",
         4,
         "one "},
        {"home and end stay on their line",
         "ab\ncd",
         {{Qt::Key_Home, {}, {}}, {0, {}, "x"}, {Qt::Key_End, {}, {}}, {0, {}, "y"}},
         "ab\nxcdy",
         7,
         ""},
        {"ctrl+home goes to the start", "ab\ncd", {{Qt::Key_Home, Ctrl, {}}, {0, {}, "x"}}, "xab\ncd", 1, ""},
        {"up keeps the column", "abcd\nabcd", {{Qt::Key_Left, {}, {}}, {Qt::Key_Up, {}, {}}}, "abcd\nabcd", 3, ""},
        {"down from the last line goes to the end",
         "ab\ncd",
         {{Qt::Key_Home, Ctrl, {}}, {Qt::Key_Down, {}, {}}, {Qt::Key_Down, {}, {}}},
         "ab\ncd",
         5,
         ""},
        {"backspace and delete",
         "abcd",
         {{Qt::Key_Backspace, {}, {}}, {Qt::Key_Home, {}, {}}, {Qt::Key_Delete, {}, {}}},
         "bc",
         0,
         ""},
        {"ctrl+backspace removes a word", "one two", {{Qt::Key_Backspace, Ctrl, {}}}, "one ", 4, ""},
        {"shift+return adds a line", "ab", {{Qt::Key_Return, Shift, {}}, {0, {}, "c"}}, "ab\nc", 4, ""},
        {"ctrl+a selects everything", "ab\ncd", {{Qt::Key_A, Ctrl, "\x01"}}, "ab\ncd", 5, "ab\ncd"},
        {"ctrl+z takes back the typing, ctrl+shift+z brings it again",
         "ab",
         {{0, {}, "c"}, {Qt::Key_Z, Ctrl, {}}},
         "ab",
         2,
         ""},
        {"redo", "ab", {{0, {}, "c"}, {Qt::Key_Z, Ctrl, {}}, {Qt::Key_Z, Ctrl | Shift, {}}}, "abc", 3, ""},
        {"undo never goes past the opening text", "ab", {{Qt::Key_Z, Ctrl, {}}, {Qt::Key_Z, Ctrl, {}}}, "ab", 2, ""},
        // Ctrl+[ arrives with the ESC character as its text; it is no typing.
        {"ctrl+[ types nothing", "ab", {{Qt::Key_BracketLeft, Ctrl, "\x1b"}}, "ab", 2, ""},
        {"control characters type nothing", "ab", {{0, {}, "\x7f"}, {Qt::Key_Tab, {}, "\t"}}, "ab", 2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.editText(c.start, {20, 20});
        for (const Step& step : c.steps)
            f.key(step.key, step.modifiers, step.text);
        EXPECT_EQ(f.field.text(), c.text);
        EXPECT_EQ(f.field.cursorPosition(), c.cursor);
        EXPECT_EQ(f.selected(), c.selection);
        EXPECT_TRUE(f.field.isOpen());
    }
}

TEST(InlineTextField, ClipboardKeys)
{
    Fixture f;
    f.editText("hello world", {20, 20});
    f.key(Qt::Key_Left, Ctrl | Shift);
    EXPECT_EQ(f.key(Qt::Key_C, Ctrl, "\x03"), KeyResult::handled);
    EXPECT_EQ(f.clipboard, "world");
    EXPECT_EQ(f.field.text(), "hello world");
    f.key(Qt::Key_X, Ctrl);
    EXPECT_EQ(f.field.text(), "hello ");
    f.key(Qt::Key_Home);
    f.clipboard = "big\r\nbad\x07";
    f.key(Qt::Key_V, Ctrl);
    // Line ends become line feeds; control characters are left out.
    EXPECT_EQ(f.field.text(), "big\nbadhello ");
    // Keys the field does not take are left for the canvas.
    EXPECT_EQ(f.key(Qt::Key_D, Ctrl), KeyResult::ignored);
    EXPECT_EQ(f.key(Qt::Key_Tab, {}, "\t"), KeyResult::ignored);
}

TEST(InlineTextField, APasteThatComesLateGoesOnlyToTheFieldItWasAskedIn)
{
    struct Case {
        const char* name;
        std::function<void(Fixture&)> meanwhile;
        QString text;  // the field's text once the paste came; "" when closed
    };
    const Case cases[] = {
        {"still open", [](Fixture&) {}, "abpasted"},
        {"typed meanwhile", [](Fixture& f) { f.type(QStringLiteral("c")); }, "abcpasted"},
        {"cancelled", [](Fixture& f) { f.key(Qt::Key_Escape); }, ""},
        {"opened again",
         [](Fixture& f) {
             f.editText("new", {60, 60});
         },
         "new"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.holdsPastes = true;
        f.clipboard = QStringLiteral("pasted");
        f.editText("ab", {20, 20});
        f.key(Qt::Key_End);
        EXPECT_EQ(f.key(Qt::Key_V, Ctrl), KeyResult::handled);
        EXPECT_EQ(f.field.text(), "ab") << "nothing before the text comes";
        c.meanwhile(f);
        ASSERT_EQ(f.heldPastes.size(), 1);
        f.heldPastes.takeFirst()(f.clipboard);
        EXPECT_EQ(f.field.isOpen() ? f.field.text() : QString(), c.text);
    }
    // A field gone before its paste comes takes nothing and is not touched.
    std::function<void(const QString&)> late;
    {
        Fixture f;
        f.holdsPastes = true;
        f.editText("ab", {20, 20});
        f.key(Qt::Key_V, Ctrl);
        late = f.heldPastes.takeFirst();
    }
    late(QStringLiteral("pasted"));
}

TEST(InlineTextField, TakesTextUpToItsLongest)
{
    // Pasted, typed and composed text stop at the field's longest text; a
    // paste is cut between two characters, never inside a surrogate pair.
    constexpr qsizetype longest = NebrikAnnotation::AnnotationElementsReader::maximumTypedText;
    Fixture f;
    f.editText("ab", {20, 20});
    f.key(Qt::Key_End);
    f.clipboard = QString(10'000'000, u'w');
    f.key(Qt::Key_V, Ctrl);
    EXPECT_EQ(f.field.text().size(), longest);
    EXPECT_TRUE(f.field.text().startsWith(QStringLiteral("abww")));
    f.type(QStringLiteral("z"));
    f.field.inputMethod(QStringLiteral("かん"), {}, 0);
    EXPECT_EQ(f.field.text().size(), longest);
    // With a selection, what replaces it has the selection's room too.
    f.key(Qt::Key_Left, Shift);
    f.type(QStringLiteral("z"));
    EXPECT_EQ(f.field.text().size(), longest);
    EXPECT_TRUE(f.field.text().endsWith(u'z'));

    Fixture g;
    g.editText("", {20, 20});
    // An emoji (two UTF-16 units) across the last place: left out whole.
    g.clipboard = QString(longest - 1, u'a') + QStringLiteral("\U0001F600") + QStringLiteral("tail");
    g.key(Qt::Key_V, Ctrl);
    EXPECT_EQ(g.field.text(), QString(longest - 1, u'a'));
}

TEST(InlineTextField, HowEditsEnd)
{
    struct Case {
        const char* name;
        InlineTextField::Kind kind;
        bool editing;
        int key;
        Qt::KeyboardModifiers modifiers;
        KeyResult result;
        QString call;  // the editor's last call, "" for none
    };
    using K = InlineTextField::Kind;
    const QList<Case> cases = {
        {"return commits an edited text",
         K::text,
         true,
         Qt::Key_Return,
         {},
         KeyResult::committed,
         "finishTextEdit(Hi)"},
        {"enter commits too", K::text, true, Qt::Key_Enter, {}, KeyResult::committed, "finishTextEdit(Hi)"},
        {"a new text is placed at its anchor",
         K::text,
         false,
         Qt::Key_Return,
         {},
         KeyResult::committed,
         "placeText(Hi,(20,30))"},
        {"escape cancels the text edit", K::text, true, Qt::Key_Escape, {}, KeyResult::cancelled, "cancelTextEdit"},
        {"escape without an edit tells nothing", K::text, false, Qt::Key_Escape, {}, KeyResult::cancelled, ""},
        {"return commits the watermark",
         K::watermark,
         true,
         Qt::Key_Return,
         {},
         KeyResult::committed,
         "finishWatermarkEdit(Hi)"},
        {"escape cancels the watermark",
         K::watermark,
         true,
         Qt::Key_Escape,
         {},
         KeyResult::cancelled,
         "cancelWatermarkEdit"},
        {"return commits the badge",
         K::stepBadge,
         true,
         Qt::Key_Return,
         {},
         KeyResult::committed,
         "finishBadgeEdit(Hi)"},
        {"escape cancels the badge", K::stepBadge, true, Qt::Key_Escape, {}, KeyResult::cancelled, "cancelBadgeEdit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.scheduler.advance(7);
        switch (c.kind) {
        case K::text:
            if (c.editing)
                f.editor.editText = QUuid::createUuid();
            f.field.beginText({20, 30}, "", 24, RGBAColor::redColor(), std::nullopt);
            break;
        case K::watermark:
            f.editor.editWatermark = c.editing;
            f.field.beginWatermark("", 40, RGBAColor::redColor());
            break;
        case K::stepBadge:
            if (c.editing)
                f.editor.editBadge = QUuid::createUuid();
            f.field.beginBadge({50, 50}, 20, "", RGBAColor::whiteColor(), std::nullopt);
            break;
        }
        EXPECT_TRUE(f.logic.inlineOpen());
        EXPECT_EQ(f.logic.inlineKind(), c.kind);
        f.type("Hi");
        f.editor.calls.removeIf([](const QString& call) { return call.startsWith("updateWatermarkText"); });
        EXPECT_EQ(f.key(c.key, c.modifiers), c.result);
        EXPECT_EQ(f.editor.calls.isEmpty() ? QString() : f.editor.calls.last(), c.call);
        EXPECT_FALSE(f.field.isOpen());
        EXPECT_FALSE(f.logic.inlineOpen());
        EXPECT_EQ(f.field.lastEntryEndedAt(), std::optional<double>(7));
        EXPECT_EQ(f.openChanges, (QList<bool>{true, false}));
    }
}

TEST(InlineTextField, EmptyNewTextLeavesNothingAndRemovalNeverTellsTheEditor)
{
    Fixture f;
    f.field.beginText({20, 30}, "", 24, RGBAColor::redColor(), std::nullopt);
    f.type("  ");
    f.field.commit();
    EXPECT_TRUE(f.editor.calls.isEmpty());

    f.editor.editText = QUuid::createUuid();
    f.field.beginText({20, 30}, "old", 24, RGBAColor::redColor(), std::nullopt);
    // A new field drops the one still open without committing it.
    f.field.beginText({40, 30}, "new", 24, RGBAColor::redColor(), std::nullopt);
    f.field.remove();
    EXPECT_TRUE(f.editor.calls.isEmpty());
    EXPECT_FALSE(f.field.lastEntryEndedAt() == std::nullopt);
}

TEST(InlineTextField, FocusMovesCommitButOtherWindowsAndPopupsDoNot)
{
    const QList<std::pair<Qt::FocusReason, bool>> cases = {
        {Qt::MouseFocusReason, true},    {Qt::TabFocusReason, true},   {Qt::BacktabFocusReason, true},
        {Qt::ShortcutFocusReason, true}, {Qt::OtherFocusReason, true}, {Qt::ActiveWindowFocusReason, false},
        {Qt::PopupFocusReason, false},
    };
    for (const auto& [reason, commits] : cases) {
        SCOPED_TRACE(int(reason));
        Fixture f;
        f.editText("Hi", {20, 20});
        EXPECT_EQ(f.field.focusLost(reason), commits);
        EXPECT_EQ(f.field.isOpen(), !commits);
        EXPECT_EQ(f.editor.last(), commits ? "finishTextEdit(Hi)" : "");
    }
}

TEST(InlineTextField, PreeditShowsAtTheCaretThenCommits)
{
    Fixture f;
    f.editor.editWatermark = true;
    f.field.beginWatermark("ab", 40, RGBAColor::redColor());
    f.key(Qt::Key_Left);
    const double widthBefore = f.field.lines().first().width;
    const QRectF caretBefore = f.field.caretViewRect();

    f.field.inputMethod("", QStringLiteral("かん"), 2);
    EXPECT_EQ(f.field.text(), "ab");
    EXPECT_EQ(f.field.displayText(), QStringLiteral("aかんb"));
    // Refitted while composing, and the tiles follow the composition.
    EXPECT_GT(f.field.lines().first().width, widthBefore);
    EXPECT_EQ(f.editor.last(), QStringLiteral("updateWatermarkText(aかんb)"));
    // The caret is after the composition, the composition after "a".
    EXPECT_GT(f.field.caretViewRect().center().x(), caretBefore.center().x());
    EXPECT_EQ(f.field.inputMethodQuery(Qt::ImCursorRectangle).toRectF(), f.field.caretViewRect());
    EXPECT_EQ(f.field.inputMethodQuery(Qt::ImSurroundingText).toString(), "ab");
    EXPECT_EQ(f.field.inputMethodQuery(Qt::ImCursorPosition).toInt(), 1);

    f.field.inputMethod(QStringLiteral("漢"), "", 0);
    EXPECT_EQ(f.field.text(), QStringLiteral("a漢b"));
    EXPECT_EQ(f.field.preeditText(), "");
    EXPECT_EQ(f.field.cursorPosition(), 2);
    // A replacement around the caret, as input methods that correct do.
    f.field.inputMethod("X", "", 0, -2, 2);
    EXPECT_EQ(f.field.text(), "Xb");

    // A commit while composing keeps what is shown.
    f.field.inputMethod("", "z", 1);
    f.key(Qt::Key_Return);
    EXPECT_EQ(f.editor.last(), "finishWatermarkEdit(Xzb)");
}

TEST(InlineTextField, PreeditIsDrawnUnderlinedAtTheCaret)
{
    Fixture f;
    AnnotationStyle style;
    style.textOutline = false;
    style.strokeColor = RGBAColor::blackColor();
    f.editText("ab", {20, 20}, style);
    f.key(Qt::Key_Left);
    f.field.inputMethod("", "mm", 2);
    QImage image(800, 800, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        f.field.paint(painter);
    }
    // The underline runs under the composition, between "a" and "b".
    const InlineTextField::Line& line = f.field.lines().first();
    const double size = f.field.fontSize();
    const double x0 = line.baseline.x() + AnnotationText::lineWidth(u"a", size);
    const double x1 = line.baseline.x() + AnnotationText::lineWidth(u"amm", size);
    const double y = line.baseline.y() + 0.4 * AnnotationText::descent(size) + 0.5;
    int dark = 0, samples = 0;
    for (double x = x0 + 1; x < x1 - 1; x += 0.5, ++samples)
        dark += qGray(image.pixel(f.field.imageToView().map(QPointF(x, y)).toPoint())) < 100;
    EXPECT_GT(samples, 10);
    EXPECT_EQ(dark, samples);
    const QPointF afterB =
        f.field.imageToView().map(QPointF(line.baseline.x() + AnnotationText::lineWidth(u"ammb", size) + 4, y));
    EXPECT_GT(qGray(image.pixel(afterB.toPoint())), 200);
}

TEST(InlineTextField, TurnedCaretFollowsTheElementsTurn)
{
    Fixture f;
    AnnotationStyle style;
    style.rotation = 30;
    const QUuid id = f.editText("Hello", {100, 100}, style);
    // The caret's top-to-bottom direction is turned by 30° clockwise (y down).
    const QList<QPointF> corners = f.field.caretViewCorners();
    ASSERT_EQ(corners.size(), 4);
    const QPointF down = corners[3] - corners[0];
    EXPECT_NEAR(std::atan2(-down.x(), down.y()) * 180 / M_PI, 30, 1e-6);
    // The caret stands after "Hello" of the element turned about its centre.
    AnnotationElement element = f.editor.doc.elements.first();
    ASSERT_EQ(element.id, id);
    const double width = AnnotationText::lineWidth(u"Hello", 24);
    const QPointF top = ElementRotation::toWorld(QPointF(100 + width, 100), element);
    const QPointF expected = f.logic.mapping().viewPoint(top);
    EXPECT_NEAR(0.5 * (corners[0] + corners[1]).x(), expected.x(), 1e-6);
    EXPECT_NEAR(0.5 * (corners[0] + corners[1]).y(), expected.y(), 1e-6);
    EXPECT_EQ(f.field.inputMethodQuery(Qt::ImCursorRectangle).toRectF(), QPolygonF(corners).boundingRect());
}

// The field draws what the renderer will: outline under the fill, the turn,
// the opacity; only the caret differs.
TEST(InlineTextField, DrawsAsTheFinishedElement)
{
    struct Case {
        const char* name;
        double rotation;
        bool shadow;
        double opacity;
    };
    for (const Case& c : QList<Case>{{"upright", 0, false, 1},
                                     {"turned 30°", 30, false, 1},
                                     {"shadowed and translucent", -15, true, 0.6}}) {
        SCOPED_TRACE(c.name);
        Fixture f;
        AnnotationStyle style;
        style.rotation = c.rotation;
        style.shadow = c.shadow;
        style.opacity = c.opacity;
        style.textOutline = true;
        f.editText("Edit me\nsecond", {120, 120}, style);

        QImage fieldImage(800, 800, QImage::Format_ARGB32_Premultiplied);
        fieldImage.fill(Qt::transparent);
        QImage elementImage = fieldImage;
        {
            QPainter painter(&fieldImage);
            f.field.paint(painter);
        }
        {
            QPainter painter(&elementImage);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.translate(f.logic.mapping().contentRect().topLeft());
            painter.scale(f.logic.mapping().imageScale(), f.logic.mapping().imageScale());
            ElementDrawing::Context context;
            context.canvasSize = f.editor.doc.pixelSize();
            context.engine = &f.editor.mosaic();
            ElementDrawing::draw(f.editor.doc.elements.first(), painter, context);
        }
        const QRect caret = f.field.caretViewRect().toAlignedRect().adjusted(-2, -2, 2, 2);
        int differing = 0, inked = 0;
        for (int y = 0; y < 800; ++y)
            for (int x = 0; x < 800; ++x) {
                const QRgb a = fieldImage.pixel(x, y), b = elementImage.pixel(x, y);
                inked += qAlpha(b) > 0;
                if (!caret.contains(x, y) && (std::abs(qAlpha(a) - qAlpha(b)) > 2 || std::abs(qRed(a) - qRed(b)) > 2))
                    ++differing;
            }
        EXPECT_GT(inked, 2000);
        EXPECT_EQ(differing, 0);
    }
}

TEST(InlineTextField, LinesSitOnTheElementsBaselines)
{
    Fixture f;
    f.editText("a\nb\nc", {10, 40});
    const double pitch = AnnotationText::lineHeight(24) * (1 + ElementDrawing::textLineGapRatio);
    ASSERT_EQ(f.field.lines().size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_DOUBLE_EQ(f.field.lines()[i].baseline.y(), 40 + AnnotationText::ascent(24) + pitch * i);
    // Shift-Return grows the field by one line.
    const QRectF box = f.field.textBox();
    f.key(Qt::Key_Return, Shift);
    EXPECT_NEAR(f.field.textBox().height() - box.height(), pitch, 1e-9);

    // A watermark's and a badge's lines are centred on the anchor, one line
    // height apart.
    Fixture w;
    w.field.beginWatermark("wide line\nx", 40, RGBAColor::redColor());
    const auto& lines = w.field.lines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_DOUBLE_EQ(lines[0].baseline.x() + 0.5 * lines[0].width, 200);
    EXPECT_DOUBLE_EQ(lines[1].baseline.x() + 0.5 * lines[1].width, 200);
    EXPECT_DOUBLE_EQ(lines[1].baseline.y() - lines[0].baseline.y(), AnnotationText::lineHeight(40));
    EXPECT_NEAR(w.field.textBox().center().y(), 150, 1e-9);
}

TEST(InlineTextField, PlaceholdersSizesAndBands)
{
    Fixture f;
    f.field.beginText({20, 30}, "", 24, RGBAColor::redColor(), std::nullopt);
    const QString textHint = f.field.placeholder();
    EXPECT_EQ(textHint, L("annotation.text.placeholder"));
    EXPECT_FALSE(textHint.isEmpty());
    EXPECT_NE(textHint, "annotation.text.placeholder");
    // Sized to the placeholder while empty.
    EXPECT_NEAR(f.field.textBox().width(), AnnotationText::lineWidth(textHint, 24), 1e-9);
    // The band takes the typed width plus 12 view points; beyond it presses
    // belong to the canvas.
    const QPointF top = f.logic.mapping().viewPoint({20, 30});
    const double right = top.x() + f.field.textBox().width() * 2;
    EXPECT_TRUE(f.field.hitsTextBand({right + 11, top.y() + 10}));
    EXPECT_FALSE(f.field.hitsTextBand({right + 13, top.y() + 10}));
    EXPECT_FALSE(f.field.hitsTextBand({top.x() - 10, top.y() + 10}));

    f.editor.editWatermark = true;
    f.editor.style.watermarkAngle = 0;
    f.field.beginWatermark("", 40, RGBAColor::redColor());
    const QString watermarkHint = f.field.placeholder();
    EXPECT_EQ(watermarkHint, L("annotation.watermark.placeholder"));
    EXPECT_FALSE(watermarkHint.contains("{appName}"));
    EXPECT_TRUE(f.field.isOpen());
    // "i" is narrower than the minimum band of 260 view points, centred.
    f.type("i");
    const QPointF center = f.logic.mapping().viewPoint({200, 150});
    EXPECT_TRUE(f.field.hitsTextBand(center + QPointF(129, 0)));
    EXPECT_FALSE(f.field.hitsTextBand(center + QPointF(131, 0)));
    EXPECT_TRUE(f.field.hitsTextBand(center - QPointF(129, 0)));

    f.field.beginBadge({50, 50}, 20, "", RGBAColor::whiteColor(), std::nullopt);
    EXPECT_EQ(f.field.placeholder(), "");
    const double empty = f.field.fontSize();
    EXPECT_DOUBLE_EQ(empty, StepBadgeLabel::fittedFontSize("0", 20));
    f.type("12345");
    // The label shrinks to stay inside the badge.
    EXPECT_LT(f.field.fontSize(), empty);
    EXPECT_EQ(f.logic.inlineBadgeRadius(), 20);
}

TEST(InlineTextField, NeverSmallerThanEightViewPoints)
{
    // 4000 × 3000 in 800 × 800: scale 0.2.
    Fixture f({4000, 3000});
    f.field.beginText({20, 30}, "x", 10, RGBAColor::redColor(), std::nullopt);
    EXPECT_DOUBLE_EQ(f.field.fontSize() * f.logic.mapping().imageScale(), 8);
}

TEST(InlineTextField, ClickPlacesDragSelectsDoubleClickTakesAWord)
{
    Fixture f;
    f.editText("one two three", {20, 20});
    const InlineTextField::Line& line = f.field.lines().first();
    const auto viewAt = [&](const QString& prefix) {
        const double x = line.baseline.x() + AnnotationText::lineWidth(prefix, 24);
        return f.field.imageToView().map(QPointF(x, line.baseline.y() - 5));
    };
    f.field.pointerPressed(viewAt("one "), 1, {});
    EXPECT_EQ(f.field.cursorPosition(), 4);
    f.field.pointerDragged(viewAt("one two"));
    f.field.pointerReleased(viewAt("one two"));
    EXPECT_EQ(f.selected(), "two");
    f.field.pointerPressed(viewAt("one two th"), 1, Shift);
    EXPECT_EQ(f.selected(), "two th");
    f.field.pointerPressed(viewAt("one two th"), 2, {});
    EXPECT_EQ(f.selected(), "three");
}

TEST(InlineTextField, FollowsTheEditorWhileOpen)
{
    Fixture f;
    f.editor.editWatermark = true;
    AnnotationElement watermark;
    watermark.id = QUuid::createUuid();
    watermark.kind = AnnotationKind::watermark("W");
    watermark.geometry = Geometry::rect({0, 0, 400, 300});
    watermark.style.fontSize = 40;
    watermark.style.watermarkAngle = -45;
    f.editor.style.watermarkAngle = -45;
    f.editor.doc.elements.append(watermark);
    f.field.beginWatermark("W", 40, RGBAColor::redColor());
    const QTransform before = f.field.imageToView();
    // The toolbar turns the watermark.
    f.editor.style.watermarkAngle = 30;
    f.editor.doc.elements.first().style.watermarkAngle = 30;
    f.repaints.clear();
    f.field.controllerDidChange();
    EXPECT_NE(f.field.imageToView(), before);
    EXPECT_FALSE(f.repaints.isEmpty());
    const QPointF c = f.field.imageToView().map(QPointF(200, 150));
    EXPECT_NEAR(c.x(), 400, 1e-9);
    EXPECT_NEAR(c.y(), 400, 1e-9);
    // The wheel grows the font.
    f.editor.doc.elements.first().style.fontSize = 60;
    f.field.controllerDidChange();
    EXPECT_DOUBLE_EQ(f.field.fontSize(), 60);
    // Nothing changed: nothing repainted.
    f.repaints.clear();
    f.field.controllerDidChange();
    EXPECT_TRUE(f.repaints.isEmpty());
}

// What a person sees: a text turned by 30° being edited, with its outline and
// shadow, and an input method's composition; saved for review.
TEST(InlineTextField, ScreenshotsOfATurnedFieldAndAComposition)
{
    Fixture f({400, 300}, {800, 600});
    f.editor.doc.base.fill(QColor(70, 110, 160));
    AnnotationStyle style;
    style.rotation = 30;
    style.fontSize = 36;
    style.shadow = true;
    f.editText("Turned 30°", {90, 90}, style);
    f.type(" edit");
    f.key(Qt::Key_Left, Shift);
    f.key(Qt::Key_Left, Shift);
    const auto shot = [&](const QString& name) {
        QImage image(800, 600, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        painter.translate(f.logic.mapping().contentRect().topLeft());
        painter.scale(f.logic.mapping().imageScale(), f.logic.mapping().imageScale());
        AnnotationRenderer::draw(f.editor.doc, painter, f.editor.mosaic(), false, f.editor.editText);
        painter.resetTransform();
        f.field.paint(painter);
        painter.end();
        QDir().mkpath(TestSupport::screenshotDir());
        EXPECT_TRUE(image.save(TestSupport::screenshotDir() + "/" + name + ".png"));
        return image;
    };
    const QImage turned = shot("inline-field-turned-30");
    // Red glyph pixels with the white outline beside them, inside the field.
    int red = 0, white = 0;
    const QRect bounds = f.field.viewBounds().toAlignedRect() & turned.rect();
    for (int y = bounds.top(); y <= bounds.bottom(); ++y)
        for (int x = bounds.left(); x <= bounds.right(); ++x) {
            const QColor c = turned.pixelColor(x, y);
            red += c.red() > 200 && c.green() < 90 && c.blue() < 90;
            white += c.red() > 220 && c.green() > 220 && c.blue() > 220;
        }
    EXPECT_GT(red, 500);
    EXPECT_GT(white, 500);

    // Composing after "Turned", with the composition's caret inside it.
    f.key(Qt::Key_Home);
    f.key(Qt::Key_Right, Ctrl);
    f.field.inputMethod("", QStringLiteral("にほん"), 2);
    const QImage composing = shot("inline-field-preedit");
    EXPECT_NE(composing, turned);
}

// The watermark field stands where the centre tile the canvas leaves out
// would: same turn, same centre, same outline.
TEST(InlineTextField, WatermarkFieldTakesTheCentreTilesPlace)
{
    Fixture f;
    AnnotationElement watermark;
    watermark.id = QUuid::createUuid();
    watermark.kind = AnnotationKind::watermark("Draft\ncopy");
    watermark.geometry = Geometry::rect({0, 0, 400, 300});
    watermark.style.fontSize = 30;
    watermark.style.watermarkAngle = -30;
    watermark.style.watermarkOffset = QSizeF(20, -10);
    f.editor.style.watermarkAngle = -30;
    f.editor.editWatermark = true;
    f.editor.doc.elements.append(watermark);
    f.field.beginWatermark("Draft\ncopy", 30, watermark.style.strokeColor);

    const auto render = [&](bool hideCenter) {
        QImage image(800, 800, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(f.logic.mapping().contentRect().topLeft());
        painter.scale(f.logic.mapping().imageScale(), f.logic.mapping().imageScale());
        ElementDrawing::Context context;
        context.canvasSize = f.editor.doc.pixelSize();
        context.engine = &f.editor.mosaic();
        context.hideWatermarkCenterTile = hideCenter;
        ElementDrawing::draw(watermark, painter, context);
        return image;
    };
    const QImage all = render(false), others = render(true);
    QImage fieldImage(800, 800, QImage::Format_ARGB32_Premultiplied);
    fieldImage.fill(Qt::transparent);
    {
        QPainter painter(&fieldImage);
        f.field.paint(painter);
    }
    const QRect caret = f.field.caretViewRect().toAlignedRect().adjusted(-2, -2, 2, 2);
    int tile = 0, differing = 0;
    for (int y = 0; y < 800; ++y)
        for (int x = 0; x < 800; ++x) {
            if (caret.contains(x, y))
                continue;
            const int centre = qAlpha(all.pixel(x, y)) - qAlpha(others.pixel(x, y));
            tile += centre > 128;
            differing += std::abs(centre - qAlpha(fieldImage.pixel(x, y))) > 96;
        }
    EXPECT_GT(tile, 1500);
    // Sprites of the tiles are blitted at whole pixels: a few edge pixels may differ.
    EXPECT_LT(differing, tile / 50);
}
