#pragma once
// A program of another toolkit with one text field: a Tk window whose entry
// has the keyboard when it starts. It prints each key that reaches the entry
// ("key r", "key Escape"), "ctrl-s" for Ctrl+S, and the entry's text when
// asked, so that a scenario sees which keys another program got.
#include "WatchedProgram.h"

#include <QTemporaryDir>
#include <optional>

class TkEntry {
public:
    // `geometry` as X takes it: "360x80+100+300".
    TkEntry(const QString& geometry, int timeoutMs) : m_program(timeoutMs), m_timeoutMs(timeoutMs)
    {
        const QString script = m_dir.filePath(QStringLiteral("entry.tcl"));
        TestSupport::writeFile(script, QStringLiteral(R"(wm title . "tk entry"
wm geometry . %1
entry .e -textvariable typed -width 30
pack .e -fill both -expand 1 -padx 8 -pady 8
set typed ""
bind .e <KeyPress> {puts "key %K"; flush stdout}
bind .e <Control-s> {puts "ctrl-s"; flush stdout; break}
set asked 0
proc answer {} {
    global typed asked
    if {[gets stdin line] < 0} { exit }
    incr asked
    puts "content $asked <$typed>"
    flush stdout
}
fileevent stdin readable answer
update
focus -force .e
puts "window [wm frame .]"
flush stdout
)")
                                           .arg(geometry)
                                           .toUtf8());
        m_program.start(QStringLiteral("wish"), {script});
        if (m_program.says(QStringLiteral("window ")))
            window = m_program.line(QStringLiteral("window ")).section(u' ', 1).toUInt(nullptr, 0);
    }

    // The entry's text now; none when the program does not answer.
    std::optional<QString> content()
    {
        const QString prefix = QStringLiteral("content %1 <").arg(++m_asked);
        m_program.write("?\n");
        if (!m_program.says(prefix))
            return std::nullopt;
        const QString line = m_program.line(prefix);
        return line.mid(prefix.size()).chopped(1);
    }
    // Waits until the entry holds `text`.
    bool holds(const QString& text)
    {
        return TestSupport::waitUntil([&] { return content() == text; }, m_timeoutMs);
    }
    // The keys that reached the entry so far, by their key symbols.
    QStringList keys()
    {
        content();  // reads what the program said meanwhile
        QStringList out;
        for (const QString& line : m_program.output().split(u'\n'))
            if (line.startsWith(QStringLiteral("key ")))
                out << line.mid(4);
        return out;
    }
    bool says(const QString& prefix) { return m_program.says(prefix); }

    // The window the window manager frames (Tk's wrapper), 0 until it is up.
    quint32 window = 0;

private:
    QTemporaryDir m_dir;
    WatchedProgram m_program;
    int m_timeoutMs;
    int m_asked = 0;
};
