// The libFuzzer entry of one fuzz target; the build names the target's function
// in STIKTO_FUZZ_FUNCTION.
#include "Targets/FuzzTargets.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>

namespace {

// The decoders warn about every bad input; at thousands of inputs a second that
// only hides the fuzzer's own output. FUZZ_VERBOSE=1 keeps the warnings.
void dropMessage(QtMsgType, const QMessageLogContext&, const QString&) {}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (qEnvironmentVariableIsEmpty("FUZZ_VERBOSE"))
        qInstallMessageHandler(dropMessage);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Whatever a decoder writes on the side (logs, state) stays in a private home.
    static QTemporaryDir home;
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
        qputenv(name, home.path().toUtf8());
    // As in the program and the replay test: with an application object the user
    // defaults gather a burst of changes into one write instead of one per key.
    static int argc = 1;
    static char name[] = "stikto-fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return STIKTO_FUZZ_FUNCTION(data, size);
}
