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
    return assign(titles, englishTitles, {}, {});
}

QList<QString> assign(const QList<QString>& titles, const QList<QString>& englishTitles, const QList<QChar>& preferred,
                      const QSet<QChar>& reserved)
{
    QList<QString> out;
    out.reserve(titles.size());
    for (QString title : titles)
        out.append(title.replace(u'&', QStringLiteral("&&")));
    QSet<QChar> used = reserved;
    QList<bool> marked(titles.size(), false);
    // Wishes first: the wished letter, at a word start where it is one.
    for (qsizetype n = 0; n < titles.size(); ++n) {
        const QChar wish = n < preferred.size() ? preferred[n].toLower() : QChar();
        if (wish.isNull() || used.contains(wish))
            continue;
        used.insert(wish);
        marked[n] = true;
        QString& title = out[n];
        qsizetype at = -1;
        if (!hasOtherScriptLetters(title)) {
            for (qsizetype i = 0; i < title.size() && at < 0; ++i)
                if (title[i].toLower() == wish && (i == 0 || !title[i - 1].isLetterOrNumber()))
                    at = i;
            for (qsizetype i = 0; i < title.size() && at < 0; ++i)
                if (title[i].toLower() == wish)
                    at = i;
        }
        if (at >= 0)
            title.insert(at, u'&');
        else
            title += u'(' + QStringLiteral("&") + wish.toUpper() + u')';
    }
    for (qsizetype n = 0; n < titles.size(); ++n) {
        if (marked[n])
            continue;
        QString& title = out[n];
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
    }
    return out;
}

}  // namespace Platform::Mnemonics
