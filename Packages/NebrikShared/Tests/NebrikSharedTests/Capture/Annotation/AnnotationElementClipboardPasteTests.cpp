// Ctrl+C, Ctrl+X and Ctrl+V on the canvas's keys over the real editor: the
// held elements against what reached the clipboard since the copy, judged by
// the clipboard's change count, and a picture that the clipboard's types
// promise but that does not load.
#include "AnnotationEditorFixture.h"

#include "NebrikShared/Capture/Annotation/AnnotationCanvasLogic.h"
#include "NebrikShared/Capture/Annotation/AnnotationEditorCanvasAdapter.h"
#include "NebrikShared/Capture/Annotation/AnnotationElementClipboard.h"
#include "NebrikShared/Capture/Annotation/AnnotationImageImport.h"

#include "NebrikAnnotation/AnnotationElementsReader.h"
#include "NebrikAnnotation/AnnotationRenderer.h"
#include "Platform/Pasteboard/Pasteboard.h"

namespace AnnotationEditorTest {
namespace {

namespace Clipboard = NebrikShared::AnnotationElementClipboard;
namespace Import = NebrikShared::AnnotationImageImport;
using NebrikShared::AnnotationCanvasLogic;
using NebrikShared::AnnotationEditorCanvasAdapter;

QByteArray png(QSize size, QColor color)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return *AnnotationRenderer::encodePNG(image);
}

class ClipboardPasteTest : public EditorTest {
protected:
    ClipboardPasteTest() : board(Platform::Pasteboard::withName(QStringLiteral("element-clipboard-test")))
    {
        Clipboard::resetForTesting();
        board.clearContents();
    }
    ~ClipboardPasteTest() override { Clipboard::resetForTesting(); }

    // The canvas's keys over the editor, reading `board` as the clipboard.
    void keys()
    {
        adapter = std::make_unique<AnnotationEditorCanvasAdapter>(*editor);
        logic = std::make_unique<AnnotationCanvasLogic>(*adapter);
        logic->mapping().setViewSize(QSizeF(1000, 800));
        AnnotationCanvasLogic::KeyServices& services = logic->keyServices;
        services.pasteboardChangeCount = [this] { return board.changeCount(); };
        services.elementsHeld = [] { return !Clipboard::elements().isEmpty(); };
        services.elementsCopiedAt = [] { return Clipboard::copiedAtChangeCount(); };
        services.canImportPicture = [this] { return Import::canImport(board); };
        services.pasteSystemImage = [this] {
            const std::optional<AnnotationImage> image =
                Import::payload(board, Import::maxPixel(editor->document().pixelSize()));
            if (image)
                editor->elementCommands().insertImage(*image, std::nullopt);
            return image.has_value();
        };
    }
    bool command(int qtKey)
    {
        AnnotationCanvasLogic::KeyInput key;
        key.qtKey = qtKey;
        key.modifiers = Qt::ControlModifier;
        return logic->keyPressed(key).handled;
    }
    void offer(const QString& type, const QByteArray& bytes)
    {
        board.clearContents();
        board.write({{type, bytes}});
    }
    int pictures() const
    {
        return int(std::count_if(elements().cbegin(), elements().cend(),
                                 [](const AnnotationElement& e) { return e.kind.is(AnnotationKindCase::image); }));
    }

    Platform::Pasteboard& board;
    std::unique_ptr<AnnotationEditorCanvasAdapter> adapter;
    std::unique_ptr<AnnotationCanvasLogic> logic;
};

TEST_F(ClipboardPasteTest, TheNewerOfCopyAndClipboardIsPasted)
{
    const AnnotationElement rect = box(AnnotationKindCase::rectangle, {10, 10, 50, 50});
    open({rect});
    keys();
    EXPECT_FALSE(command(Qt::Key_V)) << "nothing held, nothing offered";

    // A picture already there at the copy is older than the copy.
    offer(QStringLiteral("image/png"), png({200, 100}, Qt::blue));
    editor->selection().setPrimary(rect.id);
    EXPECT_TRUE(command(Qt::Key_C));
    EXPECT_TRUE(command(Qt::Key_V));
    EXPECT_EQ(elements().size(), 2);
    EXPECT_EQ(elements().last().geometry, Geometry::rect({26, 26, 50, 50}));
    EXPECT_EQ(pictures(), 0);

    // Text put there since: the held elements still.
    offer(QStringLiteral("text/plain"), "words");
    EXPECT_TRUE(command(Qt::Key_V));
    EXPECT_EQ(elements().last().geometry, Geometry::rect({42, 42, 50, 50}));

    // A picture put there since: the picture.
    offer(QStringLiteral("image/png"), png({200, 100}, Qt::blue));
    EXPECT_TRUE(command(Qt::Key_V));
    EXPECT_EQ(pictures(), 1);
    EXPECT_EQ(elements().last().geometry, Geometry::rect({400, 350, 200, 100})) << "centred, at its own size";
    EXPECT_EQ(elements().size(), 4);
}

TEST_F(ClipboardPasteTest, APromisedPictureThatDoesNotLoadGivesWayToTheHeldElements)
{
    const AnnotationElement rect = box(AnnotationKindCase::rectangle, {10, 10, 50, 50});
    open({rect});
    keys();
    editor->selection().setPrimary(rect.id);
    ASSERT_TRUE(command(Qt::Key_C));
    // Its type says PNG; its bytes are none.
    offer(QStringLiteral("image/png"), QByteArray("not a picture at all"));
    ASSERT_TRUE(Import::canImport(board));
    EXPECT_TRUE(command(Qt::Key_V));
    EXPECT_EQ(elements().size(), 2);
    EXPECT_EQ(pictures(), 0);
    EXPECT_EQ(elements().last().geometry, Geometry::rect({26, 26, 50, 50}));

    // Without held elements the key does nothing.
    Clipboard::resetForTesting();
    EXPECT_FALSE(command(Qt::Key_V));
    EXPECT_EQ(elements().size(), 2);
}

TEST_F(ClipboardPasteTest, CtrlXCutsOnlyThePrimaryAndCtrlVBringsItBack)
{
    const AnnotationElement a = box(AnnotationKindCase::rectangle, {10, 10, 50, 50});
    const AnnotationElement b = box(AnnotationKindCase::ellipse, {100, 10, 50, 50});
    open({a, b});
    keys();
    editor->selection().setPrimary(a.id);
    editor->selection().setCoSelected({b.id});
    EXPECT_TRUE(command(Qt::Key_X));
    ASSERT_EQ(elements().size(), 1);
    EXPECT_EQ(elements().first().id, b.id);
    EXPECT_TRUE(command(Qt::Key_V));
    EXPECT_EQ(elements().last().kind, a.kind);
    EXPECT_EQ(elements().last().geometry, Geometry::rect({26, 26, 50, 50}));
    EXPECT_EQ(editor->history().stack().pastCount(), 2);
}

TEST_F(ClipboardPasteTest, APasteOrDuplicateBeyondTheDocumentsBoundsIsRefusedWhole)
{
    // A document holding text just short of what a document may hold, one of
    // its texts copied: a paste and a duplicate would go past it. Both are
    // refused as a paste with nothing to paste is, and the document and its
    // history stay as they were; the held elements do not move on either.
    namespace Reader = NebrikAnnotation::AnnotationElementsReader;
    const qsizetype each = Reader::maximumElementText;
    QList<AnnotationElement> texts;
    for (qsizetype held = 0; held + each <= Reader::maximumDocumentText; held += each)
        texts.append(make(AnnotationKind::text(QString(each, u'x')), Geometry::point({20, 20})));
    open(texts);
    keys();
    editor->selection().setPrimary(texts.first().id);
    ASSERT_TRUE(command(Qt::Key_C));
    const QList<AnnotationElement> before = elements();
    EXPECT_FALSE(command(Qt::Key_V));
    command(Qt::Key_D);
    EXPECT_EQ(elements(), before);
    EXPECT_EQ(editor->history().stack().pastCount(), 0);
    EXPECT_EQ(Clipboard::elements().first().geometry, texts.first().geometry);

    // Room for one more: the paste goes in, 16 pixels on.
    editor->selection().setPrimary(texts.last().id);
    editor->elementCommands().deleteSelected();
    EXPECT_TRUE(command(Qt::Key_V));
    EXPECT_EQ(elements().size(), before.size());
    EXPECT_EQ(elements().last().geometry, Geometry::point({36, 36}));
}

}  // namespace
}  // namespace AnnotationEditorTest
