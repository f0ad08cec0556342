#pragma once
// What the fuzz targets share: reporting a broken property, cutting an input into
// records, a scratch folder for decoders that read files, and an exact
// comparison of stored values.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>
#include <cstddef>
#include <cstdint>

namespace Fuzz {

// Called with a description of the property that does not hold. The fuzzer's
// handler prints it and aborts, so that libFuzzer keeps the input; the replay
// test's handler throws, so that the test names the file.
using FailureHandler = void (*)(const char* property);
void setFailureHandler(FailureHandler handler);

// Reports the property when it does not hold.
void require(bool holds, const char* property);

// The input as bytes (a copy: decoders may keep what they are given).
QByteArray bytes(const std::uint8_t* data, std::size_t size);

// The input cut at each record separator (0x1E); an empty input is one empty record.
QList<QByteArray> records(const QByteArray& input);

// A record whose first line names a type: "text/uri-list\nfile:///tmp/a".
// A record without a line break is all type and no data.
struct TypedRecord {
    QString type;
    QByteArray data;
};
QList<TypedRecord> typedRecords(const QByteArray& input);

// A private folder of this process for files the decoders read, emptied when the
// object goes out of scope (also of the files a decoder moved aside). All
// objects share the one folder: use one at a time.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    QString path() const { return m_path; }
    QString file(const QString& name) const { return m_path + u'/' + name; }
    // Writes the bytes to a file of the folder; false when that fails.
    bool write(const QString& name, const QByteArray& data) const;

private:
    QString m_path;
};

// Equal values of the same types all the way down: a number read back as
// another kind of number, or a date as a string, differs. NaN equals NaN.
bool sameValue(const QVariant& a, const QVariant& b);

}  // namespace Fuzz
