#pragma once
// Reads recorded scroll sessions back: the metadata and the frames in
// recording order, and the list of sessions in a folder.
#include "NebrikShared/Capture/ScrollCapture/ScrollSessionRecorder.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <stdexcept>

namespace NebrikShared::ScrollSessionFixture {

struct Session {
    ScrollSessionRecorder::Meta meta;
    QList<QImage> frames;
};

class LoadError : public std::runtime_error {
public:
    enum class Kind {
        // `path` is the meta.json that could not be read.
        missingMeta,
        // `path` is the frame's file name as meta.json gives it.
        unreadableFrame,
    };
    LoadError(Kind kind, QString path);
    Kind kind() const { return m_kind; }
    QString path() const { return m_path; }

private:
    Kind m_kind;
    QString m_path;
};

// The session in the folder. Throws LoadError, and Platform::Json::DecodingError
// for metadata that does not decode. Frames are read only under names of the
// form frame-NNNNNN.png directly in the folder: any other name is unreadable.
Session load(const QString& directory);
// The folders below `under` holding a meta.json, hidden ones left out, in
// ascending name order (oldest stamp first); empty when it cannot be listed.
QStringList sessions(const QString& under);

}  // namespace NebrikShared::ScrollSessionFixture
