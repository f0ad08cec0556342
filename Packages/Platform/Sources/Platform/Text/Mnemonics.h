#pragma once
// Keyboard mnemonics for a menu's titles, as Linux menus mark them: each title
// gets one "&" before a letter no other title of the same menu uses, so that
// Alt and the letter opens the menu or picks the item. Word starts are taken
// before letters inside words. A title written (even partly) in a script whose
// letters Alt cannot type (Japanese, Chinese, Korean) takes the letter of its English title in
// brackets after it, "ファイル(&F)", as those desktops write it. A title that
// finds no free letter stays without one. An "&" already in a title is
// escaped ("&&"), so it shows as itself.
#include <QChar>
#include <QList>
#include <QSet>
#include <QString>

namespace Platform::Mnemonics {

// titles and englishTitles are parallel (an empty English title is allowed).
QList<QString> assign(const QList<QString>& titles, const QList<QString>& englishTitles);

// The same, where some titles ask for a letter of their own (a key the menu
// already answers with that item) and some letters are no one's (keys the menu
// answers with other items). A title whose wished letter it does not hold (or
// whose script Alt cannot type) takes it in brackets after it, "編集(&E)".
// Titles with wishes are served first; `preferred` is parallel to titles (a
// null QChar: no wish), letters in lower case.
QList<QString> assign(const QList<QString>& titles, const QList<QString>& englishTitles, const QList<QChar>& preferred,
                      const QSet<QChar>& reserved);

}  // namespace Platform::Mnemonics
