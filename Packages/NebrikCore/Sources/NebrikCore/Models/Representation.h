#pragma once
// One pasteboard representation: a type identifier with its bytes. Lists of them
// keep pasteboard order and are the currency of every pasteboard operation.
#include <QByteArray>
#include <QHashFunctions>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

namespace NebrikCore {

struct Representation {
    QString uti;
    QByteArray data;

    qsizetype byteSize() const { return data.size(); }

    // {"uti": text, "data": base64 text}; both keys are required when decoding.
    QJsonObject toJson() const;
    // Throws Platform::Json::DecodingError.
    static Representation fromJson(const QJsonValue& value);

    bool operator==(const Representation&) const = default;
};

size_t qHash(const Representation& representation, size_t seed = 0);

using Representations = QList<Representation>;

// The first representation of the type in pasteboard order, or none.
const Representation* firstOfType(const Representations& representations, const QString& uti);

}  // namespace NebrikCore
