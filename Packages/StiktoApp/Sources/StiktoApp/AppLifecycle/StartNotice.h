#pragma once
// What one start has to tell the person, told in one notice instead of a box
// per source stacked on the same spot.
//
// The parts of the start that may have something to tell are awaited by name
// (the board's restore, the history's texts, the journal of pins); lines
// added meanwhile are gathered, and once every awaited part is done they are
// shown together, once, in the order they first came. A line equal to one
// gathered is gathered once; a line under a topic takes the place of the one
// gathered under that topic before (a count that grows as more files are
// read). After that, or after finish(), each line is shown at once on its own,
// as any later notice is. Nothing is shown while nothing was gathered.
//
// A question may be asked at the end of the notice while it gathers: its
// choices are then the notice's buttons. A question asked again takes the
// place of the one before; once the notice was shown, no question joins it.
//
// A part may join later (await before the notice is shown). Main thread only.
#include "StiktoApp/AppLifecycle/NoticeChoice.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>

namespace StiktoApp {

class StartNotice {
public:
    struct Question {
        QString text;
        QList<NoticeChoice> choices;
    };
    // Shows the lines in one notice, with the question when one was asked.
    using Show = std::function<void(const QStringList& lines, const std::optional<Question>& question)>;

    StartNotice(const QStringList& awaited, Show show);

    // Nothing once the notice was shown.
    void await(const QString& part);
    // The part has told everything it had; the last one awaited shows the notice.
    void done(const QString& part);
    // Shows what was gathered now, whatever is still awaited.
    void finish();
    void add(const QString& line, const QString& topic = {});
    // False once the notice was shown: the question is then the asker's to show.
    bool ask(Question question);

    bool isGathering() const { return m_gathering; }

private:
    Show m_show;
    QSet<QString> m_awaited;
    bool m_gathering = true;
    // Each line with its topic (empty: none).
    QList<std::pair<QString, QString>> m_lines;
    std::optional<Question> m_question;
};

}  // namespace StiktoApp
