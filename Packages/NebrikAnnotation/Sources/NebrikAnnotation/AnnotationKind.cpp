#include "NebrikAnnotation/AnnotationKind.h"

#include "NebrikAnnotation/ValueSupport.h"
#include "Platform/Json/JsonCodec.h"

#include <QHashFunctions>

namespace NebrikAnnotation {

namespace {

using Case = AnnotationKindCase;

bool carriesString(Case kindCase)
{
    return kindCase == Case::text || kindCase == Case::stepBadge || kindCase == Case::watermark;
}

const QList<QStringView>& caseNames()
{
    static const QList<QStringView> names = [] {
        QList<QStringView> list;
        for (const Case kindCase : Platform::allCases<Case>()) {
            const auto raw = Platform::RawEnumDetail::Table<Case>::values[std::size_t(kindCase)];
            list.append(QStringView(raw.data(), qsizetype(raw.size())));
        }
        return list;
    }();
    return names;
}

}  // namespace

AnnotationKind::AnnotationKind(Case kindCase) : m_case(kindCase)
{
    if (carriesString(kindCase))
        m_payload = QString();
    else if (kindCase == Case::image)
        m_payload = AnnotationImage();
    else if (kindCase == Case::translatedText)
        m_payload = TranslatedBlock();
}

AnnotationKind AnnotationKind::text(QString text)
{
    return {Case::text, std::move(text)};
}
AnnotationKind AnnotationKind::stepBadge(QString label)
{
    return {Case::stepBadge, std::move(label)};
}
AnnotationKind AnnotationKind::watermark(QString text)
{
    return {Case::watermark, std::move(text)};
}
AnnotationKind AnnotationKind::image(AnnotationImage image)
{
    return {Case::image, std::move(image)};
}
AnnotationKind AnnotationKind::translatedText(TranslatedBlock block)
{
    return {Case::translatedText, std::move(block)};
}

bool AnnotationKind::isRegionEffect() const
{
    return m_case == Case::mosaic || m_case == Case::blur || m_case == Case::magnifier;
}

QJsonObject AnnotationKind::toJson() const
{
    QJsonObject payload;
    if (const QString* text = string())
        payload.insert(QStringLiteral("_0"), *text);
    else if (const AnnotationImage* picture = imagePayload())
        payload.insert(QStringLiteral("_0"), picture->toJson());
    else if (const TranslatedBlock* translated = block())
        payload.insert(QStringLiteral("_0"), translated->toJson());
    return Platform::Json::encodeOneKey(Platform::toRaw(m_case), payload);
}

AnnotationKind AnnotationKind::fromJson(const QJsonValue& value)
{
    const Platform::Json::OneKey one = Platform::Json::decodeOneKey(value, caseNames());
    const Case kindCase = *Platform::fromRaw<Case>(one.caseName);
    const Platform::Json::Reader payload(one.payload);
    if (carriesString(kindCase))
        return {kindCase, payload.string(u"_0")};
    if (kindCase == Case::image)
        return image(AnnotationImage::fromJson(payload.nested(u"_0")));
    if (kindCase == Case::translatedText)
        return translatedText(TranslatedBlock::fromJson(payload.nested(u"_0")));
    return AnnotationKind(kindCase);
}

std::size_t qHash(const AnnotationKind& kind, std::size_t seed)
{
    seed = ValueSupport::combine(seed, std::size_t(kind.kindCase()));
    if (const QString* text = kind.string())
        return ValueSupport::combine(seed, qHash(*text, 0));
    if (const AnnotationImage* image = kind.imagePayload())
        return ValueSupport::combine(seed, qHash(*image, 0));
    if (const TranslatedBlock* block = kind.block())
        return ValueSupport::combine(seed, qHash(*block, 0));
    return seed;
}

}  // namespace NebrikAnnotation
