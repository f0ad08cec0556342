#pragma once
// Facts about the machine, the operating system and the running process, read
// from the kernel's files (/proc, /sys) and the os-release file. Every probe
// answers something: an unreadable fact is "?" (texts) or 0 (numbers).
#include <QString>

namespace Platform::SystemInfo {

// The operating system's own name and version (os-release's PRETTY_NAME) and the
// kernel release: "Debian GNU/Linux 12 (bookworm) (Linux 6.1.0-18-amd64)".
QString operatingSystemDescription();
// PRETTY_NAME of an os-release file's text; empty when it has none.
QString prettyNameFromOsRelease(const QByteArray& osRelease);

// The operating system's version as three numbers, from os-release's
// VERSION_ID ("12" is 12.0.0, "22.04" is 22.4.0); a missing or unreadable
// part is 0.
struct OperatingSystemVersion {
    int major = 0;
    int minor = 0;
    int patch = 0;
    friend bool operator==(const OperatingSystemVersion&, const OperatingSystemVersion&) = default;
};
OperatingSystemVersion operatingSystemVersion();
OperatingSystemVersion versionFromOsRelease(const QByteArray& osRelease);

// The machine's model as its firmware names it (DMI product name), or "?".
QString hardwareModel();
// The bytes of a kernel value file up to the first NUL or line end, decoded as
// UTF-8 with invalid sequences repaired; "?" when unreadable or empty.
QString readKernelValue(const QString& path);

// The architecture the running code was built for: "x86_64", "arm64", ...
QString codeArchitecture();
int processorCount();
qint64 physicalMemoryBytes();

// Seconds from the start of this process to now; 0 when the kernel does not say.
double processStartDelay();

// The executable of this process, resolved; empty when unknown.
QString executablePath();

// The application sandbox this process runs in: "flatpak", "snap" or empty.
QString sandboxKind();

}  // namespace Platform::SystemInfo
