// The project's own localisation tables: every key the sources look up has an
// English text, every table is an object of texts with the same keys in
// alphabetical order, translations take the same arguments as the English
// text, and an installed stikto finds the tables.
#include "NebrikShared/Shared/Localization/LocalizationManager.h"
#include "NebrikShared/Shared/Localization/LocalizedFormat.h"
#include "TestSupport/TestSupport.h"

#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace NebrikShared;

namespace {

const QString tableFolder = TestSupport::sourceDir() + QStringLiteral("/Packages/NebrikShared/Resources/Localization");
const QStringList tableCodes{"en", "de", "fr", "es", "ja", "ko", "zh", "zh-Hant"};

// Keys passed to L as a literal first argument: L("a.b"), L("a.b", n),
// L(QStringLiteral("a.b")); of LPlural("a.b", n) both forms, "a.b.one" and
// "a.b.other".
QSet<QString> lookedUpKeys(const QString& source)
{
    static const QRegularExpression call(
        QStringLiteral(R"re((?<![\w.>:])L(Plural)?\(\s*(?:QStringLiteral\(\s*)?"((?:[^"\\\n]|\\.)*)")re"));
    QSet<QString> keys;
    for (auto it = call.globalMatch(source); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        if (match.captured(1).isEmpty()) {
            keys.insert(match.captured(2));
            continue;
        }
        keys.insert(match.captured(2) + QStringLiteral(".one"));
        keys.insert(match.captured(2) + QStringLiteral(".other"));
    }
    return keys;
}

// Every key looked up in the packages' sources, with the file it is in.
QHash<QString, QString> keysInSources()
{
    QHash<QString, QString> keys;
    QDirIterator files(TestSupport::sourceDir() + QStringLiteral("/Packages"), {"*.cpp", "*.h"}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        if (!path.contains(QLatin1String("/Sources/")))
            continue;
        for (const QString& key : lookedUpKeys(QString::fromUtf8(TestSupport::readFile(path))))
            keys.insert(key, path);
    }
    return keys;
}

// The member names of a table's top-level object, in file order.
QStringList keysInFileOrder(const QByteArray& json)
{
    QStringList keys;
    int depth = 0;
    for (qsizetype i = 0; i < json.size(); ++i) {
        const char c = json[i];
        if (c == '{' || c == '[')
            ++depth;
        else if (c == '}' || c == ']')
            --depth;
        else if (c == '"') {
            const qsizetype start = i;
            for (++i; i < json.size() && json[i] != '"'; ++i)
                if (json[i] == '\\')
                    ++i;
            qsizetype after = i + 1;
            while (after < json.size() && QChar::isSpace(json[after]))
                ++after;
            if (depth == 1 && after < json.size() && json[after] == ':') {
                // Let the JSON reader undo the escapes.
                const QJsonArray decoded = QJsonDocument::fromJson("[" + json.mid(start, i - start + 1) + "]").array();
                keys.append(decoded.at(0).toString());
            }
        }
    }
    return keys;
}

TEST(LocalizationTables, KeyScannerFindsLiteralLookupsOnly)
{
    const QString source = R"(
        L("menu.quit"); L( "menu.pin" , count); L(QStringLiteral("menu.copy"));
        L("with \"quote\""); L(key); myL("not.mine"); QStringLiteral("not.a.lookup");
        obj.L("member"); ptr->L("member"); ns::L("member");
        LPlural(QStringLiteral("menu.items"), n); obj.LPlural("member");
    )";
    EXPECT_EQ(lookedUpKeys(source), (QSet<QString>{"menu.quit", "menu.pin", "menu.copy", R"(with \"quote\")",
                                                   "menu.items.one", "menu.items.other"}));
}

TEST(LocalizationTables, KeyOrderScannerReadsTopLevelKeys)
{
    EXPECT_EQ(keysInFileOrder(R"({"b": "x \"y\": z", "a\u00e9": "{\"no\": 1}", "c" : "[1]"})"),
              (QStringList{"b", "a\u00e9", "c"}));
}

TEST(LocalizationTables, EveryKeyLookedUpHasAnEnglishText)
{
    const std::optional<LocalizationManager::Table> english = LocalizationManager::readTable(tableFolder + "/en.json");
    ASSERT_TRUE(english) << "en.json is missing or not an object of texts";
    const QHash<QString, QString> keys = keysInSources();
    // The language picker's own key, so a broken scan cannot pass unnoticed.
    ASSERT_TRUE(keys.contains("settings.language.system"));
    for (auto it = keys.cbegin(); it != keys.cend(); ++it)
        EXPECT_TRUE(english->contains(it.key()))
            << "en.json lacks \"" << it.key().toStdString() << "\", looked up in " << it.value().toStdString();
}

TEST(LocalizationTables, EveryTableHoldsTheEnglishKeysInOrderWithMatchingDirectives)
{
    const std::optional<LocalizationManager::Table> english = LocalizationManager::readTable(tableFolder + "/en.json");
    ASSERT_TRUE(english);
    QStringList englishKeys = english->keys();
    std::sort(englishKeys.begin(), englishKeys.end());
    for (const QString& code : tableCodes) {
        SCOPED_TRACE(code.toStdString() + ".json");
        const QString path = tableFolder + "/" + code + ".json";
        const std::optional<LocalizationManager::Table> table = LocalizationManager::readTable(path);
        ASSERT_TRUE(table) << "not a JSON object whose values are all strings";

        const QStringList order = keysInFileOrder(TestSupport::readFile(path));
        for (qsizetype i = 1; i < order.size(); ++i)
            EXPECT_LE(order[i - 1], order[i])
                << "keys out of alphabetical order (scripts/sort-localization sorts them)";
        EXPECT_EQ(QSet<QString>(order.cbegin(), order.cend()).size(), order.size()) << "a key appears twice";

        for (const QString& key : englishKeys)
            EXPECT_TRUE(table->contains(key)) << "lacks \"" << key.toStdString() << "\"";
        for (auto it = table->cbegin(); it != table->cend(); ++it) {
            EXPECT_TRUE(english->contains(it.key())) << "\"" << it.key().toStdString() << "\" is not in en.json";
            EXPECT_FALSE(it->trimmed().isEmpty()) << "\"" << it.key().toStdString() << "\" is empty";
            const auto expected = LocalizedFormat::signature(english->value(it.key()));
            const auto actual = LocalizedFormat::signature(*it);
            EXPECT_FALSE(actual.conflict) << "\"" << it.key().toStdString() << "\" uses one argument two ways";
            EXPECT_TRUE(actual == expected || !english->contains(it.key()))
                << "\"" << it.key().toStdString() << "\" takes other arguments than in English";
        }
    }
}

// Words of another desktop's own wording where GNOME and KDE say something
// else: German "Sichern" and "Einsetzen" (Linux: "Speichern", "Einfügen"),
// Chinese "拷贝" and "存储" (复制, 保存), Japanese "ペースト" (貼り付け), and so on;
// and one word for one thing: French and Spanish say "sticker" (not
// "autocollant", "nota adhesiva") and French names the settings "Paramètres",
// as its menus do.
TEST(LocalizationTables, TextsUseTheLinuxDesktopsWords)
{
    const struct {
        const char* code;
        QStringList foreign;
    } tables[] = {
        {"de", {"Sichern", "sichern", "gesichert", "Einsetzen", "Widerrufen", "Ablage"}},
        {"zh", {u"拷贝"_qs, u"存储"_qs, u"点按"_qs}},
        {"zh-Hant", {u"拷貝"_qs}},
        {"ja", {u"ペースト"_qs, u"取り消す"_qs}},
        {"ko", {u"복사하기"_qs, u"오려두기"_qs, u"실행 복귀"_qs}},
        {"fr", {u"autocollant"_qs, u"Autocollant"_qs, u"Réglages"_qs}},
        {"es", {u"nota adhesiva"_qs, u"notas adhesivas"_qs, u"Notas adhesivas"_qs}},
    };
    for (const auto& language : tables) {
        const std::optional<LocalizationManager::Table> table =
            LocalizationManager::readTable(tableFolder + "/" + language.code + ".json");
        ASSERT_TRUE(table) << language.code;
        for (auto it = table->cbegin(); it != table->cend(); ++it)
            for (const QString& word : language.foreign) {
                // "Abgesicherter Modus" is the safe mode, not saving.
                const QString text = QString(*it).remove(QStringLiteral("Abgesichert"));
                EXPECT_FALSE(text.contains(word))
                    << language.code << ".json \"" << it.key().toStdString() << "\": " << it->toStdString();
            }
    }
}

// A count of things takes its noun's (or verb's) form from the language's
// plural rule: "1 translated" is right in English and wrong in French. Every
// text that takes a whole number is therefore a plural pair, "<key>.one" and
// "<key>.other", looked up through LPlural and never one form by name; the
// others hold a number that counts nothing (a unit, a percentage, a position).
TEST(LocalizationTables, EveryCountGoesThroughThePluralRules)
{
    const QHash<QString, const char*> notCounts{
        {"annotation.translate.running.elapsed", "seconds as a unit"},
        {"capture.audio.maxLength.minutes", "minutes as a unit"},
        {"capture.delay.seconds", "seconds as a unit"},
        {"card.dismiss.seconds", "seconds as a unit"},
        {"present.settings.lifetime.seconds", "seconds as a unit"},
        {"record.camera.size.custom", "points as a unit"},
        {"sticker.text.pinnedInPart", "kilobytes as a unit"},
        {"sticker.zoomPercent", "a percentage"},
        {"stikto.list.opacity", "a percentage"},
        {"stikto.groups.defaultName", "a number in a name"},
        {"stikto.menu.closeAll", "a bare number after the noun"},
        {"stikto.menu.setAside", "a bare number after the noun"},
        {"stikto.service.fileURIRefused", "a position"},
        {"stikto.service.uriRefused", "a position"},
        {"delete.confirm.title.many", "two or more: one file is named instead"},
    };
    static const QRegularExpression whole(QStringLiteral(R"(%(\d+\$)?(l|ll|q|z|j|t)?[dioux])"));
    const auto isForm = [](const QString& key) {
        return key.endsWith(QLatin1String(".one")) || key.endsWith(QLatin1String(".other"));
    };
    const auto base = [](const QString& key) { return key.left(key.lastIndexOf(u'.')); };
    QSet<QString> pairs;
    for (const QString& code : tableCodes) {
        SCOPED_TRACE(code.toStdString() + ".json");
        const std::optional<LocalizationManager::Table> table =
            LocalizationManager::readTable(tableFolder + "/" + code + ".json");
        ASSERT_TRUE(table);
        for (auto it = table->cbegin(); it != table->cend(); ++it) {
            if (!whole.match(*it).hasMatch())
                continue;
            if (!isForm(it.key())) {
                EXPECT_TRUE(notCounts.contains(it.key()))
                    << "\"" << it.key().toStdString() << "\" counts without plural forms: " << it->toStdString();
                continue;
            }
            pairs.insert(base(it.key()));
            const QString other = base(it.key()) + (it.key().endsWith(QLatin1String(".one")) ? ".other" : ".one");
            EXPECT_TRUE(table->contains(other))
                << "\"" << it.key().toStdString() << "\" lacks \"" << other.toStdString() << "\"";
        }
    }
    ASSERT_TRUE(pairs.contains("stikto.main.count.stickers")) << "the scan found no plural pair";
    // One form looked up by name skips the rule.
    static const QRegularExpression byName(
        QStringLiteral(R"re((?<![\w.>:])L\(\s*(?:QStringLiteral\(\s*)?"([^"\n]+)\.(one|other)")re"));
    QDirIterator files(TestSupport::sourceDir() + QStringLiteral("/Packages"), {"*.cpp", "*.h"}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        if (!path.contains(QLatin1String("/Sources/")))
            continue;
        for (auto it = byName.globalMatch(QString::fromUtf8(TestSupport::readFile(path))); it.hasNext();) {
            const QString key = it.next().captured(1);
            EXPECT_FALSE(pairs.contains(key))
                << path.toStdString() << " looks up a form of \"" << key.toStdString() << "\" by name";
        }
    }
}

// Words a rename leaves behind: an elision before the new word that begins
// with a consonant ("d’stickers"), and the help's placeholders, each of which
// the list of arguments below it explains.
TEST(LocalizationTables, RenamedWordsLeaveNoBrokenGrammarBehind)
{
    const std::optional<LocalizationManager::Table> french = LocalizationManager::readTable(tableFolder + "/fr.json");
    ASSERT_TRUE(french);
    static const QRegularExpression elided(
        QStringLiteral(R"((?<!\p{L})(?:[dlnsjmtc]|qu|jusqu|lorsqu|puisqu)[’'](?=\p{L})(?![aeiouyhéèêëàâîïôûœæ]))"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    for (auto it = french->cbegin(); it != french->cend(); ++it)
        EXPECT_FALSE(elided.match(*it).hasMatch())
            << "fr.json \"" << it.key().toStdString() << "\": " << it->toStdString();

    static const QRegularExpression placeholders(QStringLiteral(R"(\[([^\]]+)\])"));
    for (const QString& code : tableCodes) {
        SCOPED_TRACE(code.toStdString() + ".json");
        const std::optional<LocalizationManager::Table> table =
            LocalizationManager::readTable(tableFolder + "/" + code + ".json");
        ASSERT_TRUE(table);
        const QRegularExpressionMatch usage = placeholders.match(table->value("stikto.help.usage"));
        ASSERT_TRUE(usage.hasMatch());
        QStringList explained;
        for (const QString& line : table->value("stikto.help.arguments").split(u'\n'))
            explained.append(line.simplified().section(u' ', 0, 0));
        for (const QString& name : usage.captured(1).split(u'|'))
            EXPECT_TRUE(explained.contains(name.trimmed()))
                << name.trimmed().toStdString() << " is not among the arguments explained";
    }
}

TEST(LocalizationTables, AnInstalledStiktoFindsTheTables)
{
    QTemporaryDir prefix;
    const TestSupport::ProcessResult install = TestSupport::run("cmake",
                                                                {"--install", TestSupport::binaryDir(), "--component",
                                                                 "Localization", "--prefix", prefix.path()},
                                                                60000);
    ASSERT_TRUE(install.finished && install.exitCode == 0) << install.err.toStdString();

    const QStringList folders = LocalizationManager::searchFolders(prefix.path() + "/bin");
    for (const QString& code : tableCodes) {
        const std::optional<QString> found = LocalizationManager::tableURL(code, folders);
        ASSERT_EQ(found, prefix.path() + "/share/stikto/Localization/" + code + ".json");
        EXPECT_EQ(LocalizationManager::readTable(*found),
                  LocalizationManager::readTable(tableFolder + "/" + code + ".json"));
    }
}

}  // namespace
