#pragma once
// A stand-in apertium for tests: a script of our own in a temporary folder
// with its own share/apertium/modes, put first on the PATH for the lifetime of
// the object. It records every argument list it is started with, and behaves
// as the test says:
//   echo     answers each <div> with "T:" before the text (a "translation")
//   fail     prints an error on standard output and exits with status 1
//   noisy    prints escape sequences, control and invalid bytes and 100,000
//            more characters on standard error and exits with status 1
//   binary   prints 4,000 random bytes on standard error and exits with status 3
//   binaryWithWords  as binary, with an error on standard output
//   empty    exits 0 without output, as a pipeline that crashed inside
//   segv     kills itself with SIGSEGV
//   hang     starts two child processes and waits for ever; writes its
//            process group to `groupFile()` once the children run
//   stubborn as hang, with SIGTERM ignored by itself and its children
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <optional>

namespace TestSupport {

class FakeApertium {
public:
    explicit FakeApertium(const QStringList& modes = {"eng-spa", "spa-eng", "spa-eng_US"});
    ~FakeApertium();
    FakeApertium(const FakeApertium&) = delete;
    FakeApertium& operator=(const FakeApertium&) = delete;

    void setBehaviour(const QString& behaviour);
    // Installs one more mode file, as a package would.
    void addMode(const QString& mode);
    QString modesFolder() const;
    QString program() const;
    // One argument list per start, in order.
    QList<QStringList> recordedArguments() const;
    // The process group of a hanging run, once it is up.
    std::optional<qint64> group() const;

private:
    QTemporaryDir m_dir;
    std::optional<QByteArray> m_savedPath;
};

// Processes of the group that are still alive (zombies, which hold nothing but
// an entry until their parent reaps them, are not counted).
QList<qint64> livingProcessesOfGroup(qint64 group);

}  // namespace TestSupport
