#pragma once
// The translation engine that runs on this machine: apertium, run as a
// program with its language pairs from the distribution's packages.
//
// The program is the `apertium` found on the PATH; its modes are the *.mode
// files of the share/apertium/modes folder beside it (<prefix>/share/apertium/
// modes for <prefix>/bin/apertium). They are listed at first use and again
// whenever that folder changed, so a pair installed meanwhile shows at the
// next call.
//
// Threads: every function may be called from any thread; `translate` blocks
// and belongs on a worker.
#include <QString>
#include <QStringList>
#include <optional>
#include <stop_token>

namespace Platform::OnDeviceTranslationEngine {

// Whether the engine is installed: its program is found on the PATH. Which
// language pairs it has is another question.
bool isInstalled();

// The program found on the PATH, with links resolved; empty when there is none.
QString program();
// The modes folder that belongs to a program path.
QString modesFolder(const QString& program);
// The installed modes of the program on the PATH, sorted; empty without one.
QStringList listedModes();

enum class PackStatus { installed, downloadable, unsupported };
// installed: a listed mode translates source → target; downloadable: a pair
// package of the distribution would install one; unsupported otherwise.
PackStatus status(const QString& source, const QString& target);
// The listed mode for the pair, if any.
std::optional<QString> mode(const QString& source, const QString& target);
// The distribution package that gives the pair, if any.
std::optional<QString> package(const QString& source, const QString& target);

struct BatchOutcome {
    enum class End { translated, cancelled, failed };
    End end = End::failed;
    // One translation per text given, in order (translated only).
    QStringList translations;
    // What went wrong, for a log and for the message naming the pair (failed
    // only): the process's own words where it gave any.
    QString failure;
};

// Translates the texts in one apertium process through the listed mode. The
// mode must be listed at the time of the call (it is passed last, after fixed
// options, never built from codes); texts may be blank, and a blank text
// comes back as it is without apertium having to answer for it. The batch
// succeeds only when the process exits with status 0, did not crash, and gives
// back one non-blank translation for each non-blank text.
BatchOutcome translate(const QString& mode, const QStringList& texts, std::stop_token stop);

}  // namespace Platform::OnDeviceTranslationEngine
