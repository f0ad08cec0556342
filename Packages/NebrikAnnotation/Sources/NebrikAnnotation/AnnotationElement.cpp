#include "NebrikAnnotation/AnnotationElement.h"

#include "NebrikAnnotation/ValueSupport.h"
#include "Platform/Json/JsonCodec.h"

#include <QHashFunctions>
#include <algorithm>

namespace NebrikAnnotation {

using Case = AnnotationKindCase;

double AnnotationElement::defaultDashLength() const
{
    switch (kind.kindCase()) {
    case Case::arrow:
    case Case::line:
    case Case::freehand: return 40;
    case Case::text:
    case Case::stepBadge: return 36;
    default: return std::max(2.5 * style.lineWidth, 4.0);
    }
}

double AnnotationElement::dashGapScale() const
{
    return kind.is(Case::arrow) || kind.is(Case::line) || kind.is(Case::freehand) ? 1.6 : 1;
}

QJsonObject AnnotationElement::toJson() const
{
    return QJsonObject{{QStringLiteral("id"), Platform::Json::uuidText(id)},
                       {QStringLiteral("kind"), kind.toJson()},
                       {QStringLiteral("geometry"), geometry.toJson()},
                       {QStringLiteral("style"), style.toJson()}};
}

AnnotationElement AnnotationElement::fromJson(const QJsonValue& value)
{
    const Platform::Json::Reader r(value);
    AnnotationElement element;
    element.id = r.uuid(u"id");
    element.kind = AnnotationKind::fromJson(r.nested(u"kind"));
    element.geometry = Geometry::fromJson(r.nested(u"geometry"));
    element.style = AnnotationStyle::fromJson(r.nested(u"style"));
    return element;
}

std::size_t qHash(const AnnotationElement& element, std::size_t seed)
{
    seed = ValueSupport::combine(seed, qHash(element.id, 0));
    seed = qHash(element.kind, seed);
    seed = qHash(element.geometry, seed);
    return qHash(element.style, seed);
}

}  // namespace NebrikAnnotation
