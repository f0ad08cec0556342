#include "NebrikCore/Translation/RecognizedLine.h"

#include <QHashFunctions>

namespace NebrikCore {

namespace {

// Adding 0.0 turns -0 into +0, which compares equal anyway but hashes apart.
double unsignedZero(double value)
{
    return value + 0.0;
}

}  // namespace

bool operator==(const RecognizedLine& a, const RecognizedLine& b)
{
    const QRectF boxA = a.normalizedBox.normalized();
    const QRectF boxB = b.normalizedBox.normalized();
    return a.text == b.text && boxA.x() == boxB.x() && boxA.y() == boxB.y() && boxA.width() == boxB.width() &&
           boxA.height() == boxB.height() && a.confidence == b.confidence;
}

size_t qHash(const RecognizedLine& line, size_t seed)
{
    const QRectF box = line.normalizedBox.normalized();
    return qHashMulti(seed, line.text, unsignedZero(box.x()), unsignedZero(box.y()), unsignedZero(box.width()),
                      unsignedZero(box.height()), double(line.confidence) + 0.0);
}

}  // namespace NebrikCore
