#include "NebrikAnnotation/AnnotationSnapshot.h"

#include "NebrikAnnotation/ValueSupport.h"

namespace NebrikAnnotation {

bool AnnotationSnapshot::operator==(const AnnotationSnapshot& other) const
{
    if (elements != other.elements || cropRect.has_value() != other.cropRect.has_value())
        return false;
    return !cropRect || ValueSupport::sameArea(*cropRect, *other.cropRect);
}

std::size_t qHash(const AnnotationSnapshot& snapshot, std::size_t seed)
{
    seed = ValueSupport::combine(seed, std::size_t(snapshot.elements.size()));
    for (const AnnotationElement& element : snapshot.elements)
        seed = qHash(element, seed);
    if (!snapshot.cropRect)
        return ValueSupport::combine(seed, 0);
    return ValueSupport::hashRect(ValueSupport::combine(seed, 1), ValueSupport::standardized(*snapshot.cropRect));
}

}  // namespace NebrikAnnotation
