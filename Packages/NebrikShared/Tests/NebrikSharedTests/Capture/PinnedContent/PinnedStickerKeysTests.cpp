// A sticker's keys on their own, over a session and a recording sticker: which
// keys it takes, what it asks of the sticker, what it changes in the session,
// and what it leaves to a note's text, the editor or the window behind.
#include "NebrikShared/Capture/PinnedContent/Window/PinnedStickerKeys.h"

#include "NebrikShared/Capture/PinnedContent/Window/PinnedImageSessionController.h"
#include "Platform/Concurrency/Scheduler.h"
#include "StickerTestEnvironment.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace NebrikShared;
using Action = PinnedImageContextMenu::Action;

namespace {

struct StickerFields {
    bool key = true;
    std::optional<bool> editorTakes;  // nothing: no editor open
    bool readsText = true;
    bool translates = true;
    std::optional<QString> liveText;
    QStringList asked;
};

QString nameOf(Action action)
{
    switch (action) {
    case Action::close: return QStringLiteral("close");
    case Action::copy: return QStringLiteral("copy");
    case Action::saveToFile: return QStringLiteral("save");
    case Action::toggleShadow: return QStringLiteral("shadow");
    case Action::toggleImageTextSelection: return QStringLiteral("selectText");
    case Action::translate: return QStringLiteral("translate");
    default: return QStringLiteral("other");
    }
}

struct KeysRig {
    Platform::ManualScheduler clock;
    PinnedContentPayload payload;
    PinnedImageSessionController session{{300, 200}, 1, clock};
    StickerFields fields;
    PinnedStickerKeys keys;

    explicit KeysRig(PinnedContentPayload content)
        : payload(std::move(content))
        , keys(payload, session, nullptr,
               {
                   .isKeyWindow = [this] { return fields.key; },
                   .editorKey = [this](const PinnedStickerKeyPress&) { return fields.editorTakes; },
                   .isStillImage = [this] { return payload.kind() == PinnedContentPayload::Kind::image; },
                   .readsImageText = [this] { return fields.readsText; },
                   .allowsTranslation = [this] { return fields.translates; },
                   .selectedLiveText = [this] { return fields.liveText; },
                   .perform = [this](Action action) { fields.asked.append(nameOf(action)); },
                   .beginEditing =
                       [this] {
                           fields.asked.append(QStringLiteral("edit"));
                           return true;
                       },
                   .toggleAllVisibility = [this] { fields.asked.append(QStringLiteral("toggleAll")); },
               })
    {
        session.setFrame({100, 100, 300, 200});
        if (const auto* text = payload.get<PinnedTextPayload>())
            session.text().setInitial(text->text, text->isCode);
    }
};

TEST(PinnedStickerKeysPart, EachKeyReachesItsActionOrGoesOn)
{
    enum class Kind : std::uint8_t { image, note };
    struct Case {
        const char* name;
        Kind kind = Kind::image;
        bool editingText = false;
        int key;
        Qt::KeyboardModifiers modifiers = Qt::NoModifier;
        bool readsText = true;
        bool translates = true;
        bool handled;
        QString asked;
    };
    const Case cases[] = {
        {.name = "Escape closes", .key = Qt::Key_Escape, .handled = true, .asked = QStringLiteral("close")},
        {.name = "Escape ends a note's editing first",
         .kind = Kind::note,
         .editingText = true,
         .key = Qt::Key_Escape,
         .handled = true},
        {.name = "Delete closes", .key = Qt::Key_Delete, .handled = true, .asked = QStringLiteral("close")},
        {.name = "Delete while typing is the text's",
         .kind = Kind::note,
         .editingText = true,
         .key = Qt::Key_Backspace,
         .handled = false},
        {.name = "Ctrl+H hides all, even while typing",
         .kind = Kind::note,
         .editingText = true,
         .key = Qt::Key_H,
         .modifiers = Qt::MetaModifier,
         .handled = true,
         .asked = QStringLiteral("toggleAll")},
        {.name = "Return on a picture opens the editor",
         .key = Qt::Key_Return,
         .handled = true,
         .asked = QStringLiteral("edit")},
        {.name = "Shift+Return goes on", .key = Qt::Key_Return, .modifiers = Qt::ShiftModifier, .handled = false},
        {.name = "S turns the shadow", .key = Qt::Key_S, .handled = true, .asked = QStringLiteral("shadow")},
        {.name = "Ctrl+S saves a picture",
         .key = Qt::Key_S,
         .modifiers = Qt::ControlModifier,
         .handled = true,
         .asked = QStringLiteral("save")},
        {.name = "Ctrl+S turns a note's shadow",
         .kind = Kind::note,
         .key = Qt::Key_S,
         .modifiers = Qt::ControlModifier,
         .handled = true,
         .asked = QStringLiteral("shadow")},
        {.name = "E selects text where text can be read",
         .key = Qt::Key_E,
         .handled = true,
         .asked = QStringLiteral("selectText")},
        {.name = "E goes on where none can", .key = Qt::Key_E, .readsText = false, .handled = false},
        {.name = "R is for pictures only", .kind = Kind::note, .key = Qt::Key_R, .handled = false},
        {.name = "T translates", .key = Qt::Key_T, .handled = true, .asked = QStringLiteral("translate")},
        {.name = "T goes on without an engine", .key = Qt::Key_T, .translates = false, .handled = false},
        {.name = "Ctrl+W closes while typing",
         .kind = Kind::note,
         .editingText = true,
         .key = Qt::Key_W,
         .modifiers = Qt::ControlModifier,
         .handled = true,
         .asked = QStringLiteral("close")},
        {.name = "Ctrl+C while typing is the text's",
         .kind = Kind::note,
         .editingText = true,
         .key = Qt::Key_C,
         .modifiers = Qt::ControlModifier,
         .handled = false},
        {.name = "Ctrl+C copies the sticker",
         .key = Qt::Key_C,
         .modifiers = Qt::ControlModifier,
         .handled = true,
         .asked = QStringLiteral("copy")},
        {.name = "Space is a video's own", .key = Qt::Key_Space, .handled = false},
        {.name = "Alt+S goes on", .key = Qt::Key_S, .modifiers = Qt::AltModifier, .handled = false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KeysRig rig(c.kind == Kind::image ? imagePayload({300, 200}) : textPayload(QStringLiteral("note")));
        rig.fields.readsText = c.readsText;
        rig.fields.translates = c.translates;
        if (c.editingText)
            rig.session.beginTextEditing();
        const PinnedStickerKeyPress press{c.key, c.modifiers};
        EXPECT_EQ(rig.keys.keyDown(press), c.handled);
        EXPECT_EQ(rig.fields.asked.join(u' '), c.asked);
        if (c.key == Qt::Key_Escape && c.editingText) {
            EXPECT_FALSE(rig.session.isEditingText());
        }
    }
}

TEST(PinnedStickerKeysPart, TheSessionsOwnKeysNudgeAndZoom)
{
    KeysRig rig(imagePayload({300, 200}));
    // Up is up the screen (y up); Shift moves ten points.
    EXPECT_TRUE(rig.keys.keyDown({Qt::Key_Up, Qt::NoModifier}));
    EXPECT_TRUE(rig.keys.keyDown({Qt::Key_Left, Qt::ShiftModifier}));
    EXPECT_EQ(rig.session.frame().topLeft(), QPointF(90, 101));
    const double scale = rig.session.scale();
    EXPECT_TRUE(rig.keys.keyDown({Qt::Key_Equal, Qt::NoModifier}));
    EXPECT_GT(rig.session.scale(), scale);
    EXPECT_TRUE(rig.keys.keyDown({Qt::Key_1, Qt::ControlModifier}));
    EXPECT_EQ(rig.session.scale(), 1);
    EXPECT_TRUE(rig.fields.asked.isEmpty()) << rig.fields.asked.join(u' ').toStdString();

    // A note being typed in keeps the arrows; Return ends its editing.
    KeysRig note(textPayload(QStringLiteral("note")));
    note.session.beginTextEditing();
    EXPECT_FALSE(note.keys.keyDown({Qt::Key_Left, Qt::NoModifier}));
    EXPECT_EQ(note.session.frame().topLeft(), QPointF(100, 100));
    EXPECT_TRUE(note.keys.keyDown({Qt::Key_Return, Qt::ControlModifier}));
    EXPECT_FALSE(note.session.isEditingText());
}

TEST(PinnedStickerKeysPart, OnlyAKeyWindowActsAndAnOpenEditorTakesEveryKey)
{
    KeysRig rig(imagePayload({300, 200}));
    rig.fields.key = false;
    EXPECT_FALSE(rig.keys.keyDown({Qt::Key_Escape, Qt::NoModifier}));
    rig.fields.key = true;
    for (const bool editorUses : {true, false}) {
        rig.fields.editorTakes = editorUses;
        EXPECT_EQ(rig.keys.keyDown({Qt::Key_Escape, Qt::NoModifier}), editorUses);
    }
    // A sticker that shows a browsed page leaves its keys to the page.
    rig.fields.editorTakes.reset();
    rig.session.setBrowsingContent(true);
    EXPECT_FALSE(rig.keys.keyDown({Qt::Key_Escape, Qt::NoModifier}));
    EXPECT_TRUE(rig.fields.asked.isEmpty()) << rig.fields.asked.join(u' ').toStdString();
}

}  // namespace
