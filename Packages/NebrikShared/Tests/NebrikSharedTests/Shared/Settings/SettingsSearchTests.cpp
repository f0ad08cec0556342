// Settings search: tables of queries against a small catalogue (case, word
// order, white space of every kind, canonically equivalent spellings, words
// inside words, every word required), the entries' searched text and
// breadcrumbs, and the field and result list as a person uses them.
#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/Settings/SettingsSearchSupport.h"
#include "NebrikShared/Shared/Settings/UI/SettingsLabel.h"
#include "NebrikShared/Shared/Settings/UI/SettingsSearchField.h"
#include "NebrikShared/Shared/Settings/UI/SettingsSearchResultRow.h"
#include "NebrikShared/Shared/Settings/UI/SettingsSearchResults.h"
#include "NebrikShared/Shared/System/BuildTarget.h"
#include "NebrikShared/Shared/UI/SemanticColors.h"
#include "Platform/Concurrency/Scheduler.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace NebrikShared;
namespace Match = SettingsSearchMatching;

namespace {

SettingsSearchEntry entry(const QString& title, const QString& keywords = {},
                          SettingsSection section = SettingsSection::general)
{
    return SettingsSearchEntry::fromTitle(title, keywords, SettingsTarget(section));
}

QStringList titles(const QList<SettingsSearchEntry>& entries)
{
    QStringList list;
    for (const SettingsSearchEntry& e : entries)
        list.append(e.title);
    return list;
}

const QList<SettingsSearchEntry> catalogue{
    entry("Launch at Login", "startup autostart"),
    entry("Theme", "appearance dark light"),
    entry("Café Mode", "coffee"),
    entry("Résumé", QString::fromUtf8("e\u0301te\u0301")),  // keywords spelt with combining accents
    entry("Sticker Opacity", "transparency", SettingsSection::pin),
    entry("Launch at Login", "duplicate title", SettingsSection::about),
    entry(QString::fromUtf8("画面の固定"), QString::fromUtf8("ステッカー 不透明度")),
};

}  // namespace

TEST(SettingsSearchMatching, Queries)
{
    struct Case {
        const char* name;
        QString query;
        QStringList found;
    };
    const QString cafeNfd = QString::fromUtf8("cafe\u0301");
    const Case cases[] = {
        {"empty", "", {}},
        {"white space only", " \t\n\u3000 ", {}},
        {"one word, any case", "THEME", {"Theme"}},
        {"words in any order, capitals, double spaces", "LOGIN  launch ", {"Launch at Login", "Launch at Login"}},
        {"ideographic space separates words",
         QString::fromUtf8("login\u3000launch"),
         {"Launch at Login", "Launch at Login"}},
        {"no-break space separates words",
         QString::fromUtf8("login\u00A0launch"),
         {"Launch at Login", "Launch at Login"}},
        {"inside a word", "ncy", {"Sticker Opacity"}},
        {"last three letters", "ogin", {"Launch at Login", "Launch at Login"}},
        {"every word must match", "launch theme", {}},
        {"keywords are searched", "autostart", {"Launch at Login"}},
        {"decomposed query finds precomposed text", cafeNfd, {"Café Mode"}},
        {"precomposed query finds decomposed keywords", QString::fromUtf8("été"), {"Résumé"}},
        {"a base letter does not match the accented one", "cafe ", {}},
        {"capital accented letters", QString::fromUtf8("RÉSUMÉ"), {"Résumé"}},
        {"CJK words", QString::fromUtf8("不透明"), {QString::fromUtf8("画面の固定")}},
        {"catalogue order, not position of the match",
         "t",
         {"Launch at Login", "Theme", "Résumé", "Sticker Opacity", "Launch at Login"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(titles(Match::matches(c.query, catalogue)), c.found) << c.name;
    EXPECT_TRUE(Match::matches("theme", {}).isEmpty());
}

TEST(SettingsSearchMatching, TokensAreLowerCasedPiecesBetweenWhiteSpace)
{
    EXPECT_EQ(Match::tokens(QString::fromUtf8("  Foo\u2003BAR\u3000\u3000baz\r\n")),
              (QStringList{"foo", "bar", "baz"}));
    EXPECT_EQ(Match::tokens(QString::fromUtf8("İ")), QStringList{QString::fromUtf8("i\u0307")})
        << "locale-independent full lower-casing";
}

TEST(SettingsSearchEntry, HaystackTitleAndIdentity)
{
    const SettingsSearchEntry literal = SettingsSearchEntry::fromTitle("Dock Icon", "Taskbar", SettingsTarget());
    EXPECT_EQ(literal.haystack, "dock icon taskbar");
    const SettingsSearchEntry keys =
        SettingsSearchEntry::fromKeys("settings.title", {}, "Prefs", SettingsTarget(SettingsSection::about));
    EXPECT_EQ(keys.title, L("settings.title"));
    EXPECT_EQ(keys.haystack, L("settings.title").toLower() + "  prefs") << "two spaces without extra keys";
    const SettingsSearchEntry extra =
        SettingsSearchEntry::fromKeys("settings.title", {"settings.back", "settings.close"}, "", SettingsTarget());
    EXPECT_EQ(extra.haystack,
              (L("settings.title") + " " + L("settings.back") + " " + L("settings.close") + " ").toLower());
    EXPECT_NE(SettingsSearchEntry::fromTitle("A", "", {}).id, SettingsSearchEntry::fromTitle("A", "", {}).id);
    // A key missing from the tables shows and is found as itself.
    const SettingsSearchEntry missing = SettingsSearchEntry::fromKeys("no.such.key", {}, "", SettingsTarget());
    EXPECT_EQ(missing.title, "no.such.key");
    EXPECT_EQ(Match::matches("such", {missing}).size(), 1);
}

TEST(SettingsSearchEntry, AppNameIsShownAndFound)
{
    BuildTarget::setCurrentForTesting(BuildTarget::stiktoDirect);
    const SettingsSearchEntry e = SettingsSearchEntry::fromKeys("settings.captureDemo.title", {}, "", SettingsTarget());
    EXPECT_TRUE(e.title.contains(BuildTarget::current().displayName()));
    EXPECT_EQ(Match::matches(BuildTarget::current().displayName(), {e}).size(), 1);
    BuildTarget::setCurrentForTesting(std::nullopt);
}

TEST(SettingsSearchMatching, Breadcrumbs)
{
    const QString sep = QString::fromUtf8(" \u203A ");
    struct Case {
        SettingsTarget target;
        QString expected;
    };
    const Case cases[] = {
        {SettingsTarget(SettingsSection::about, {}, {}, SettingsAnchor::aboutLinks, QString("x")), L("tab.about")},
        {SettingsTarget(SettingsSection::clipboard, ClipboardSubTab::history),
         L("tab.clipboard") + sep + L("clipboard.sub.history")},
        {SettingsTarget(SettingsSection::translation, {}, TranslationSubTab::history),
         L("tab.translation") + sep + L("translate.sub.history")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Match::breadcrumb(c.target), c.expected);
}

namespace {

class SearchViews : public ::testing::Test {
protected:
    Platform::ManualScheduler clock;
};

}  // namespace

TEST_F(SearchViews, FieldEditsTheQueryAndEscapeLeavesIt)
{
    QWidget window;
    SettingsState<QString> query;
    auto* field = new SettingsSearchField(clock, query.binding(), &window);
    window.resize(200, 40);
    window.show();
    QApplication::setActiveWindow(&window);
    field->lineEdit()->setFocus();
    EXPECT_TRUE(field->isActive()) << "focused, though empty";
    EXPECT_EQ(field->magnifierColor(), semanticColors(field).accent);
    EXPECT_FALSE(field->clearButton()->isVisible()) << "nothing to clear while empty, even when focused";
    QTest::keyClicks(field->lineEdit(), "login");
    EXPECT_EQ(query.value(), "login");
    EXPECT_TRUE(field->clearButton()->isVisible());
    QTest::keyClick(field->lineEdit(), Qt::Key_Escape);
    EXPECT_EQ(query.value(), "");
    EXPECT_FALSE(field->isFocused());
    EXPECT_NE(field->magnifierColor(), semanticColors(field).accent);

    query.setValue("theme");
    EXPECT_EQ(field->lineEdit()->text(), "theme");
    field->lineEdit()->setFocus();
    static_cast<QAbstractButton*>(field->clearButton())->click();
    EXPECT_EQ(query.value(), "");
    EXPECT_TRUE(field->isFocused()) << "the clear button leaves the focus where it is";
}

TEST_F(SearchViews, ResultsListMatchesAndNavigates)
{
    std::vector<SettingsTarget> opened;
    SettingsSearchResults results(
        catalogue, [&](const SettingsTarget& t) { opened.push_back(t); }, clock);
    results.resize(400, 400);
    results.show();
    ASSERT_TRUE(results.emptyText()) << "an empty query shows the no-results text";
    EXPECT_EQ(results.emptyText()->text(), L("settings.search.noResults"));
    results.setQuery("opacity");
    ASSERT_EQ(results.rows().size(), 1);
    EXPECT_FALSE(results.emptyText());
    SettingsSearchResultRow* row = results.rows().first();
    EXPECT_EQ(row->breadcrumb(), L("tab.pin"));
    QApplication::processEvents();
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(row->width() / 2, row->height() / 2));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], SettingsTarget(SettingsSection::pin));
    EXPECT_EQ(results.query(), "opacity") << "the list leaves the query alone";
    results.setQuery("launch");
    EXPECT_EQ(results.rows().size(), 2) << "two entries with the same title both appear";
}
