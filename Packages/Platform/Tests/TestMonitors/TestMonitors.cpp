// Splits the test desktop's one X screen into RandR 1.5 monitors, so that Qt
// sees several screens, and removes them again when it ends.
//
//   stikto-test-monitors WxH+X+Y [WxH+X+Y ...]
//
// The monitors are named STIKTO-TEST-1, STIKTO-TEST-2 ... The first takes the
// output "screen" (the one Xvfb has), so it replaces the automatic whole-screen
// monitor; the others have no output. It prints "ready" once the server has
// them, then waits: SIGTERM, SIGINT, or its parent ending deletes the monitors
// and ends it with status 0. An Xvfb run with -noreset keeps what a client
// leaves behind, hence the clean-up.
//
// The monitors are set with xrandr(1): libxcb 1.15's SetMonitor request
// asserts on its own padding. Errors go to standard error with status 1 (2 for
// wrong arguments).
#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <csignal>
#include <cstdio>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

QString monitorName(qsizetype index)
{
    return QStringLiteral("STIKTO-TEST-%1").arg(index + 1);
}

bool xrandr(const QStringList& arguments, QString* error = nullptr)
{
    QProcess process;
    process.start(QStringLiteral("xrandr"), arguments);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        if (error)
            *error = QString::fromLocal8Bit(process.readAllStandardError()).trimmed() + process.errorString();
        return false;
    }
    return true;
}

void deleteMonitors(qsizetype count)
{
    for (qsizetype i = 0; i < count; ++i)
        xrandr({QStringLiteral("--delmonitor"), monitorName(i)});
}

int usage()
{
    std::fputs("usage: stikto-test-monitors WxH+X+Y [WxH+X+Y ...]\n", stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    static const QRegularExpression form(QStringLiteral("^(\\d+)x(\\d+)\\+(-?\\d+)\\+(-?\\d+)$"));
    QStringList geometries;
    for (int i = 1; i < argc; ++i) {
        const QRegularExpressionMatch match = form.match(QString::fromLocal8Bit(argv[i]));
        if (!match.hasMatch())
            return usage();
        const int width = match.captured(1).toInt();
        const int height = match.captured(2).toInt();
        // xrandr's form: W/mmW x H/mmH + X + Y, at 96 dots per inch.
        geometries.append(QStringLiteral("%1/%2x%3/%4+%5+%6")
                              .arg(width)
                              .arg(int(width * 25.4 / 96))
                              .arg(height)
                              .arg(int(height * 25.4 / 96))
                              .arg(match.captured(3), match.captured(4)));
    }
    if (geometries.isEmpty())
        return usage();

    // Blocked before anything else, then waited for.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGHUP);
    sigprocmask(SIG_BLOCK, &signals, nullptr);
    const pid_t parent = getppid();
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent)
        return 0;  // the parent went before we could follow it

    for (qsizetype i = 0; i < geometries.size(); ++i) {
        QString error;
        const QString output = i == 0 ? QStringLiteral("screen") : QStringLiteral("none");
        if (!xrandr({QStringLiteral("--setmonitor"), monitorName(i), geometries[i], output}, &error)) {
            deleteMonitors(i);
            std::fprintf(stderr, "stikto-test-monitors: %s: %s\n", qPrintable(monitorName(i)), qPrintable(error));
            return 1;
        }
    }
    std::printf("ready\n");
    std::fflush(stdout);

    int received = 0;
    sigwait(&signals, &received);
    deleteMonitors(geometries.size());
    return 0;
}
