#include "NebrikShared/Capture/ScrollCapture/ScrollSessionFixture.h"

#include "Platform/Json/JsonCodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QRegularExpression>

#include <algorithm>

namespace NebrikShared::ScrollSessionFixture {

LoadError::LoadError(Kind kind, QString path)
    : std::runtime_error(kind == Kind::missingMeta ? "The session's meta.json could not be read."
                                                   : "A frame of the session could not be read.")
    , m_kind(kind)
    , m_path(std::move(path))
{}

Session load(const QString& directory)
{
    const QString metaPath = directory + QStringLiteral("/meta.json");
    QFile metaFile(metaPath);
    if (!metaFile.open(QIODevice::ReadOnly))
        throw LoadError(LoadError::Kind::missingMeta, metaPath);
    Session session;
    session.meta = ScrollSessionRecorder::Meta::fromJson(Platform::Json::parse(metaFile.readAll()));
    // The names come from a file: only the recorder's own names, in this folder.
    static const QRegularExpression frameName(QStringLiteral("\\Aframe-[0-9]{6}\\.png\\z"));
    for (const ScrollSessionRecorder::FrameEntry& entry : std::as_const(session.meta.frames)) {
        if (!frameName.match(entry.file).hasMatch())
            throw LoadError(LoadError::Kind::unreadableFrame, entry.file);
        QImageReader reader(directory + '/' + entry.file, "png");
        const QImage image = reader.read();
        if (image.isNull())
            throw LoadError(LoadError::Kind::unreadableFrame, entry.file);
        session.frames.append(image);
    }
    return session;
}

QStringList sessions(const QString& under)
{
    const QDir folder(under);
    if (under.isEmpty() || !folder.exists())
        return {};
    QStringList names;
    for (const QFileInfo& entry : folder.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::NoSort))
        if (!entry.fileName().startsWith('.') && QFileInfo(entry.filePath() + QStringLiteral("/meta.json")).isFile())
            names.append(entry.fileName());
    std::sort(names.begin(), names.end());
    QStringList paths;
    for (const QString& name : names)
        paths.append(folder.filePath(name));
    return paths;
}

}  // namespace NebrikShared::ScrollSessionFixture
