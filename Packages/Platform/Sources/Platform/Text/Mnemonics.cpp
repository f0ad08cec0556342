#include "Platform/Text/Mnemonics.h"

#include <QSet>

namespace Platform::Mnemonics {

namespace {

// Letters a keyboard of the language types directly with Alt: Latin, Greek and
// Cyrillic ones.
bool isMnemonicLetter(QChar c)
{
    return c.isLetter() && c.unicode() < 0x0530;
}

// The position of the first free letter, word starts first; -1 for none.
qsizetype freeLetter(const QString& text, const QSet<QChar>& used)
{
    const auto isFree = [&](qsizetype i) { return isMnemonicLetter(text[i]) && !used.contains(text[i].toLower()); };
    for (qsizetype i = 0; i < text.size(); ++i)
        if (isFree(i) && (i == 0 || !text[i - 1].isLetterOrNumber()))
            return i;
    for (qsizetype i = 0; i < text.size(); ++i)
        if (isFree(i))
            return i;
    return -1;
}

// Written (at least partly) in a script whose letters Alt cannot type.
bool hasOtherScriptLetters(const QString& text)
{
    for (QChar c : text)
        if (c.isLetter() && !isMnemonicLetter(c))
            return true;
    return false;
}

}  // namespace

QList<QString> assign(const QList<QString>& titles, const QList<QString>& englishTitles)
{
    QList<QString> out;
    out.reserve(titles.size());
    QSet<QChar> used;
    for (qsizetype n = 0; n < titles.size(); ++n) {
        QString title = titles[n];
        title.replace(u'&', QStringLiteral("&&"));
        const QString english = n < englishTitles.size() ? englishTitles[n] : QString();
        // "Stikto を終了" is a Japanese title, whatever Latin name it holds.
        if (!hasOtherScriptLetters(title)) {
            const qsizetype at = freeLetter(title, used);
            if (at >= 0) {
                used.insert(title[at].toLower());
                title.insert(at, u'&');
            }
        } else {
            const qsizetype at = freeLetter(english, used);
            if (at >= 0) {
                used.insert(english[at].toLower());
                title += u'(' + QStringLiteral("&") + english[at].toUpper() + u')';
            }
        }
        out.append(title);
    }
    return out;
}

}  // namespace Platform::Mnemonics
