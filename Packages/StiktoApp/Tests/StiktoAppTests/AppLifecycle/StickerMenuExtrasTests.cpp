// The application's items of a sticker's context menu over a sticker manager
// with fake windows and the group controller: show-as-code for notes, copy-as
// for colours, the move-to-group submenu and the new-group prompt.
#include "NebrikShared/Capture/PinnedContent/Window/PinnedImageManager.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "Platform/Pasteboard/Pasteboard.h"
#include "StickerTestEnvironment.h"
#include "StiktoApp/AppLifecycle/StickerMenuExtras.h"
#include "StiktoApp/Groups/StickerGroupController.h"
#include "StiktoApp/Groups/StickerGroupPalette.h"

#include <gtest/gtest.h>

using namespace StiktoApp;
using NebrikShared::L;
using NebrikShared::PinnedColor;

namespace {

class StickerMenuExtrasTest : public ::testing::Test {
protected:
    void TearDown() override { NebrikShared::StickerTestEnvironment::releaseClosed(); }

    StickerMenuExtras extras()
    {
        return StickerMenuExtras({.stickers = [this] { return &manager; },
                                  .groups = [this] { return &groups; },
                                  .pasteboard = &pasteboard,
                                  .askNewGroupName =
                                      [this](const QString& defaultName) {
                                          askedWith = defaultName;
                                          for (const auto* window : test.windows)
                                              loweredDuringPrompt &=
                                                  window->level() == NebrikShared::PinnedStickerWindow::normalLevel;
                                          return answer;
                                      }});
    }
    QString clipboardText() const
    {
        for (const auto& representation : pasteboard.representations())
            if (representation.mimeType.startsWith(QLatin1String("text/plain")))
                return QString::fromUtf8(representation.data);
        return {};
    }
    QUuid pinColors(QList<PinnedColor> colors)
    {
        return manager.pin(NebrikShared::PinnedColorPayload{std::move(colors)});
    }

    NebrikShared::StickerTestEnvironment test;
    NebrikShared::PinnedImageManager manager{test.environment()};
    StickerGroupController groups{manager};
    Platform::Pasteboard& pasteboard = Platform::Pasteboard::withName(QStringLiteral("sticker-menu-extras"));
    std::optional<QString> answer;
    std::optional<QString> askedWith;
    bool loweredDuringPrompt = true;
};

}  // namespace

TEST_F(StickerMenuExtrasTest, ANotesCodeSwitchReadsAndFlipsItsState)
{
    const QUuid note = manager.pin(NebrikShared::PinnedTextPayload{QStringLiteral("int x;"), QString(), true});
    auto items = extras().stickerMenuExtras(note);
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0].title, L("stikto.sticker.showAsCode"));
    EXPECT_TRUE(items[0].isChecked);
    items[0].action();
    items = extras().stickerMenuExtras(note);
    EXPECT_FALSE(items[0].isChecked);
    // Every sticker ends with the move-to-group submenu; an unknown one has nothing else.
    EXPECT_EQ(extras().items(note).last().title, L("stikto.groups.moveTo"));
    EXPECT_TRUE(extras().stickerMenuExtras(QUuid::createUuid()).isEmpty());
}

TEST_F(StickerMenuExtrasTest, ColoursCopyAsTheirTextOrByFormatName)
{
    const PinnedColor red{1, 0, 0, 1, std::nullopt};
    const PinnedColor green{0, 1, 0, 1, std::nullopt};
    const PinnedColor blue{0, 0, 1, 1, std::nullopt};

    const QUuid one = pinColors({red});
    const NebrikShared::PinnedColorPayload single{{red}};
    const auto oneItems = extras().stickerMenuExtras(one);
    ASSERT_EQ(oneItems.size(), 1);
    EXPECT_EQ(oneItems[0].title, L("stikto.sticker.copyAs"));
    QStringList titles;
    for (const auto& item : oneItems[0].submenu)
        titles.append(item.title);
    EXPECT_EQ(titles, (QStringList{single.text(PinnedColor::Format::hex), single.text(PinnedColor::Format::rgb),
                                   single.text(PinnedColor::Format::hsl)}));

    const QUuid three = pinColors({red, green, blue});
    const auto threeItems = extras().stickerMenuExtras(three);
    ASSERT_EQ(threeItems.value(0).submenu.size(), 3);
    EXPECT_EQ(threeItems[0].submenu[1].title, "RGB");
    threeItems[0].submenu[1].action();
    const NebrikShared::PinnedColorPayload all{{red, green, blue}};
    EXPECT_EQ(clipboardText(), all.text(PinnedColor::Format::rgb));
    EXPECT_EQ(clipboardText().count(u'\n'), 2);
}

TEST_F(StickerMenuExtrasTest, TheGroupSubmenuChecksTheCurrentGroupAndMovesTheSticker)
{
    const QUuid sticker = manager.pin(NebrikShared::PinnedTextPayload{QStringLiteral("a"), QString(), false});
    const StickerGroup work = groups.create(QStringLiteral("Work"));
    groups.create(QStringLiteral("Home"));

    const auto shape = [&] {
        QStringList words;
        for (const auto& item : extras().moveToGroupItem({sticker}).submenu)
            words.append(item.isSeparator ? QStringLiteral("|") : item.title + (item.isChecked ? "*" : ""));
        return words;
    };
    const QString ungrouped = L("stikto.groups.ungrouped");
    const QString newGroup = L("stikto.groups.new") + QChar(0x2026);
    EXPECT_EQ(shape(), (QStringList{"Work", "Home", ungrouped + "*", "|", newGroup}));
    const StickerMenuItem moveTo = extras().moveToGroupItem({sticker});
    EXPECT_EQ(moveTo.submenu[0].dot, StickerGroupPalette::color(work.colorIndex));
    moveTo.submenu[0].action();
    EXPECT_EQ(groups.groupID(sticker), work.id);
    EXPECT_EQ(shape(), (QStringList{"Work*", "Home", ungrouped, "|", newGroup}));
    extras().moveToGroupItem({sticker}).submenu[2].action();
    EXPECT_EQ(groups.groupID(sticker), std::nullopt);
}

TEST_F(StickerMenuExtrasTest, TheNewGroupPromptCreatesOnlyANamedGroup)
{
    const QUuid sticker = manager.pin(NebrikShared::PinnedTextPayload{QStringLiteral("a"), QString(), false});
    const auto promptItem = [&] { return extras().moveToGroupItem({sticker}).submenu.last(); };
    struct Case {
        const char* name;
        std::optional<QString> answer;
        qsizetype groupsAfter;
    };
    const Case cases[] = {
        {"cancelled", std::nullopt, 0},
        {"only blanks", QStringLiteral("   \n"), 0},
        {"a name with blanks around it", QStringLiteral("  Trip  "), 1},
    };
    const QString defaultName = groups.defaultNewName();
    for (const Case& c : cases) {
        answer = c.answer;
        askedWith.reset();
        promptItem().action();
        EXPECT_EQ(groups.groups().groups.size(), c.groupsAfter) << c.name;
        // The field starts with the next default name.
        EXPECT_EQ(askedWith, defaultName) << c.name;
    }
    ASSERT_EQ(groups.groups().groups.size(), 1);
    EXPECT_EQ(groups.groups().groups[0].name, "Trip");
    EXPECT_EQ(groups.groupID(sticker), groups.groups().groups[0].id);
    // The stickers stood at the normal level while the prompt was up, and went
    // back to theirs afterwards.
    EXPECT_TRUE(loweredDuringPrompt);
    for (const auto* window : test.windows)
        EXPECT_EQ(window->level(), NebrikShared::PinnedStickerWindow::stickerLevel);
}

// The card of a picture kept as a card offers Show Picture…, which asks for
// the picture (the board asks the person first); no other sticker offers it.
TEST_F(StickerMenuExtrasTest, OnlyAKeptPicturesCardOffersShowPicture)
{
    NebrikShared::PinnedImagePayload face;
    face.image = QImage(40, 30, QImage::Format_ARGB32_Premultiplied);
    face.image.fill(Qt::lightGray);
    const QUuid card = manager.pin(face);
    const QUuid picture = manager.pin(face);
    QList<QUuid> shown;
    StickerMenuExtras::Services services{.stickers = [this] { return &manager; },
                                         .groups = [this] { return &groups; },
                                         .pasteboard = &pasteboard,
                                         .isKeptCard = [card](const QUuid& sticker) { return sticker == card; },
                                         .showPicture = [&shown](const QUuid& sticker) { shown.append(sticker); }};
    const StickerMenuExtras menu(services);
    EXPECT_TRUE(menu.stickerMenuExtras(picture).isEmpty());
    const QList<StickerMenuItem> items = menu.stickerMenuExtras(card);
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0].title, L("stikto.board.pictureCard.show") + QChar(0x2026));
    items[0].action();
    EXPECT_EQ(shown, QList<QUuid>{card});
}
