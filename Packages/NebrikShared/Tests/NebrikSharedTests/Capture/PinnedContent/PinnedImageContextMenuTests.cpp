// The sticker's context menu as a model: which items each kind of sticker
// offers, in which order and with which checks, and the keys that run them
// while the menu is open.
#include "NebrikShared/Capture/PinnedContent/Models/PinnedImageContextMenu.h"
#include "NebrikShared/Shared/Localization/AppLanguage.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/Localization/LocalizationManager.h"
#include "PinnedImageFixtures.h"

#include <QMap>
#include <gtest/gtest.h>

using namespace NebrikShared;
using PinnedImageContextMenu::Action;
namespace Presentation = PinnedImageContextMenuPresentation;

namespace {

PinnedContentPayload stillImage()
{
    PinnedImagePayload image;
    image.image = PinnedImageFixtures::quartered(40, 30);
    image.data = PinnedImageFixtures::png(40, 30);
    return image;
}

PinnedContentPayload animatedImage()
{
    PinnedImagePayload image;
    image.image = QImage(1, 1, QImage::Format_ARGB32);
    image.data = PinnedImageFixtures::gif(3);
    return image;
}

PinnedContentPayload video()
{
    PinnedImagePayload image = std::get<PinnedImagePayload>(stillImage().value);
    image.videoPath = QStringLiteral("/tmp/clip.mp4");
    return image;
}

// The menu as one line: actions by their short names, "|" for the separators
// the menu adds, "*" after a checked item.
QString layout(const QList<PinnedImageContextMenu::Item>& items)
{
    static const QStringList names{"edit",    "save",  "editText", "selectText", "copyAllText", "translate",
                                   "video",   "copy",  "close",    "hideAll",    "shadow",      "zoomIn",
                                   "zoomOut", "reset", "rotate",   "flipH",      "flipV"};
    QStringList words;
    for (const auto& item : items) {
        if (Presentation::hasSeparatorBefore(item.action))
            words.append(QStringLiteral("|"));
        words.append(names[int(item.action)] + (item.isChecked ? QStringLiteral("*") : QString()));
    }
    return words.join(u' ');
}

}  // namespace

TEST(PinnedImageContextMenu, EachKindOfStickerOffersItsItemsInOrder)
{
    const PinnedImageContextMenu::Context everything{.imageTextSelectionSupported = true,
                                                     .translationAvailable = true,
                                                     .annotationEditorAvailable = true,
                                                     .isVideoPlaying = std::nullopt};
    PinnedImageContextMenu::Context playing = everything;
    playing.isVideoPlaying = true;
    const PinnedImageContextMenu::Context bare{};
    const QString tail = QStringLiteral("| shadow | zoomIn zoomOut reset | close");
    const QString transforms = QStringLiteral("| shadow | zoomIn zoomOut reset | rotate flipH flipV | close");
    struct Case {
        const char* name;
        PinnedContentPayload payload;
        PinnedImageContextMenu::Context context;
        QString expected;
    };
    const Case cases[] = {
        {"still image", stillImage(), everything,
         "edit selectText copyAllText translate copy save hideAll " + transforms},
        {"still image, no editor, recogniser or translation", stillImage(), bare, "copy save hideAll " + transforms},
        {"animated image: no edit, no translate", animatedImage(), everything,
         "selectText copyAllText copy save hideAll " + transforms},
        {"playing video", video(), playing, "video copy save hideAll " + tail},
        {"text", PinnedTextPayload{QStringLiteral("hello"), QStringLiteral("Note"), false}, everything,
         "editText copy hideAll " + tail},
        {"file", PinnedFilePayload{QStringLiteral("/tmp/a.zip")}, everything, "copy hideAll " + tail},
        {"pdf", PinnedPDFPayload{QStringLiteral("/tmp/a.pdf")}, everything, "copy hideAll " + tail},
        {"link", PinnedLinkPayload{QUrl(QStringLiteral("https://example.org")), QString()}, everything,
         "copy hideAll " + tail},
        {"audio", PinnedAudioPayload{QStringLiteral("/tmp/a.wav")}, everything, "copy hideAll " + tail},
    };
    for (const Case& c : cases)
        EXPECT_EQ(layout(PinnedImageContextMenu::items(PinnedImageContextMenu::abilities(c.payload, c.context))),
                  c.expected)
            << c.name;
}

TEST(PinnedImageContextMenu, TogglesReadAndCheckTheCurrentState)
{
    PinnedImageContextMenu::Abilities abilities{.allowsTextEditing = true,
                                                .allowsImageTextSelection = true,
                                                .isEditingText = true,
                                                .isSelectingImageText = true,
                                                .showsShadow = true,
                                                .isVideoPlaying = true};
    const auto items = PinnedImageContextMenu::items(abilities);
    EXPECT_EQ(layout(items), "video editText* selectText* copyAllText copy hideAll | shadow* | zoomIn zoomOut "
                             "reset | close");
    const auto title = [&](Action action) {
        for (const auto& item : items)
            if (item.action == action)
                return item.title;
        return QString();
    };
    EXPECT_EQ(title(Action::toggleVideoPlayback), L("sticker.pauseVideo"));
    EXPECT_EQ(title(Action::toggleTextEditing), L("sticker.finishEditing"));
    EXPECT_EQ(title(Action::toggleImageTextSelection), L("sticker.finishSelecting"));

    abilities.isEditingText = abilities.isSelectingImageText = abilities.showsShadow = false;
    abilities.isVideoPlaying = false;
    const auto idle = PinnedImageContextMenu::items(abilities);
    EXPECT_EQ(layout(idle), "video editText selectText copyAllText copy hideAll | shadow | zoomIn zoomOut reset | "
                            "close");
    EXPECT_EQ(idle[0].title, L("sticker.playVideo"));
    EXPECT_EQ(idle[1].title, L("sticker.editText"));
}

TEST(PinnedImageContextMenu, KeyEquivalentsAndTheirDisplay)
{
    struct Case {
        Action action;
        QKeySequence keys;
    };
    // Command is Ctrl here and Control is Meta.
    const Case cases[] = {
        {Action::editAnnotation, QKeySequence(Qt::Key_E)},
        {Action::saveToFile, QKeySequence(Qt::CTRL | Qt::Key_S)},
        {Action::toggleTextEditing, QKeySequence(Qt::Key_E)},
        {Action::toggleImageTextSelection, QKeySequence(Qt::Key_T)},
        {Action::copyAllImageText, QKeySequence()},
        {Action::translate, QKeySequence(Qt::SHIFT | Qt::Key_T)},
        {Action::toggleVideoPlayback, QKeySequence()},
        {Action::copy, QKeySequence()},
        {Action::close, QKeySequence(Qt::Key_Escape)},
        {Action::hideAll, QKeySequence(Qt::META | Qt::Key_H)},
        {Action::toggleShadow, QKeySequence(Qt::Key_S)},
        {Action::zoomIn, QKeySequence(Qt::Key_Equal)},
        {Action::zoomOut, QKeySequence(Qt::Key_Minus)},
        {Action::resetZoom, QKeySequence(Qt::Key_1)},
        {Action::rotate90DegreesClockwise, QKeySequence(Qt::Key_R)},
        {Action::flipHorizontally, QKeySequence(Qt::Key_H)},
        {Action::flipVertically, QKeySequence(Qt::Key_V)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Presentation::keySequence(c.action), c.keys) << int(c.action);
    EXPECT_EQ(Presentation::keyEquivalent(Action::close), QString(QChar(0x1B)));

    // Beside an item, the key that does it on the sticker, as the README names
    // them: Return edits, Shift+T translates, Esc closes.
    const QMap<Action, QString> shown{{Action::close, QStringLiteral("Esc")},
                                      {Action::editAnnotation, QStringLiteral("Return")},
                                      {Action::toggleTextEditing, QStringLiteral("Return")},
                                      {Action::translate, QStringLiteral("Shift+T")}};
    const auto image = PinnedImageContextMenu::items({.allowsImageTransforms = true,
                                                      .allowsImageTextSelection = true,
                                                      .allowsAnnotationEditing = true,
                                                      .allowsTranslation = true,
                                                      .isVideoPlaying = std::nullopt});
    const auto note = PinnedImageContextMenu::items({.allowsTextEditing = true, .isVideoPlaying = std::nullopt});
    for (const auto& item : image + note) {
        const std::optional<QString> expected =
            shown.contains(item.action) ? std::optional<QString>(shown.value(item.action)) : std::nullopt;
        EXPECT_EQ(Presentation::keyEquivalentDisplayOverride(item), expected) << int(item.action);
    }
    // While a note is edited, Return writes a new line: Finish Editing shows no key.
    for (const auto& item : PinnedImageContextMenu::items(
             {.allowsTextEditing = true, .isEditingText = true, .isVideoPlaying = std::nullopt}))
        if (item.action == Action::toggleTextEditing) {
            EXPECT_EQ(Presentation::keyEquivalentDisplayOverride(item), std::nullopt);
        }
}

// In every interface language the menu-only keys are underlined on their own
// items (Edit and Edit Text on E, Select Text on T), no two items share a
// letter, and no item takes a letter the menu answers with another item.
TEST(PinnedImageContextMenu, MnemonicsInEveryLanguage)
{
    const auto letterOf = [](const QString& title) -> QChar {
        QString bare = title;
        bare.replace(QStringLiteral("&&"), QString());
        const qsizetype at = bare.indexOf(u'&');
        return at >= 0 && at + 1 < bare.size() ? bare[at + 1].toLower() : QChar();
    };
    const PinnedImageContextMenu::Abilities image{.allowsImageTransforms = true,
                                                  .allowsImageTextSelection = true,
                                                  .allowsAnnotationEditing = true,
                                                  .allowsSaveToFile = true,
                                                  .allowsTranslation = true,
                                                  .showsShadow = true,
                                                  .isVideoPlaying = std::nullopt};
    const PinnedImageContextMenu::Abilities note{.allowsTextEditing = true, .isVideoPlaying = std::nullopt};
    for (const AppLanguage language : allCases<AppLanguage>()) {
        if (language == AppLanguage::system)
            continue;
        LocalizationManager::shared().apply(language);
        for (const auto& abilities : {image, note}) {
            const QList<PinnedImageContextMenu::Item> items = PinnedImageContextMenu::items(abilities);
            const QList<QString> titles = PinnedImageContextMenuPresentation::menuTitles(items);
            ASSERT_EQ(titles.size(), items.size());
            // The plain letters the menu answers with the items that show them.
            QSet<QChar> answered;
            for (const auto& item : items) {
                const QString key = PinnedImageContextMenuPresentation::keyEquivalent(item.action);
                if (PinnedImageContextMenuPresentation::showsKeyBeside(item.action) &&
                    PinnedImageContextMenuPresentation::keyEquivalentModifiers(item.action) ==
                        PinnedImageContextMenuPresentation::Modifier::none &&
                    key.size() == 1 && key[0].isLetter())
                    answered.insert(key[0]);
            }
            QSet<QChar> seen;
            for (qsizetype n = 0; n < items.size(); ++n) {
                const std::string where = toRaw(language).toStdString() + ": " + titles[n].toStdString();
                const QChar letter = letterOf(titles[n]);
                const Action action = items[n].action;
                if (action == Action::editAnnotation || action == Action::toggleTextEditing) {
                    EXPECT_EQ(letter, u'e') << where;
                }
                if (action == Action::toggleImageTextSelection) {
                    EXPECT_EQ(letter, u't') << where;
                }
                if (letter.isNull())
                    continue;
                EXPECT_FALSE(seen.contains(letter)) << where;
                seen.insert(letter);
                EXPECT_FALSE(answered.contains(letter)) << where;
            }
        }
    }
    LocalizationManager::shared().apply(AppLanguage::en);
}
