#pragma once
// apertium's names for language pairs. A mode is named after the package that
// installs it, and the packages spell languages two ways: "eng-spa" beside
// "fr-es" and "es-pt". So a mode name is never made from our codes: the
// installed modes are listed, and a pair's mode is the listed one whose two
// halves are spellings of the pair's two languages. Variant modes
// ("spa-eng_US", "eng-cat_valencia") are no pairs of ours. Pure functions: any
// thread.
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace Platform::ApertiumModes {

// One row of the code table: our language code (the language subtag) and
// apertium's two-letter and three-letter spellings of it.
struct LanguageSpelling {
    QString code;
    QString twoLetter;
    QString threeLetter;
};
const QList<LanguageSpelling>& codeTable();

// Our language code for one of apertium's spellings ("spa" and "es" give
// "es"); nothing for a spelling the table does not know.
std::optional<QString> codeForSpelling(const QString& spelling);
// The language subtag of one of our codes, lower-cased ("pt-BR" gives "pt",
// "zh-Hans" gives "zh"); what the table is looked up with.
QString languageOf(const QString& code);

// The direction a mode name stands for, in our codes: "eng-spa" gives en → es.
// Nothing for a variant ("spa-eng_US"), a name of more or fewer than two
// halves, or a half the table does not know.
struct Direction {
    QString source;
    QString target;
    friend bool operator==(const Direction&, const Direction&) = default;
};
std::optional<Direction> direction(const QString& modeName);

// The mode of the list that translates source → target (our codes, compared by
// their language subtags); nothing when none does.
std::optional<QString> modeFor(const QStringList& modes, const QString& source, const QString& target);

// The codes of `offered`, in its order, that some mode of the list translates
// into (compared by their language subtags), whatever it translates from: the
// targets the installed pairs can reach. Variant modes reach nothing.
QStringList reachableTargets(const QStringList& modes, const QStringList& offered);

// Whether a name may be handed to apertium as its mode argument at all: a
// non-empty run of ASCII letters, digits, "_" and "-" that does not begin with
// "-". A listed mode still has to be listed besides.
bool isPlainModeName(const QString& name);

}  // namespace Platform::ApertiumModes
