#include "Platform/Text/PrintableText.h"

#include "Platform/Text/UnicodeText.h"

#include <QStringDecoder>

namespace Platform::PrintableText {

namespace {

bool isSpacingControl(char32_t c)
{
    return c == U'\t' || c == U'\n' || c == U'\v' || c == U'\f' || c == U'\r' || c == 0x85 || c == 0x2028 ||
           c == 0x2029;
}

bool isDirectionControl(char32_t c)
{
    return c == 0x200E || c == 0x200F || c == 0x061C || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

}  // namespace

QString shown(QStringView text, qsizetype longest)
{
    QString out;
    out.reserve(std::min<qsizetype>(text.size(), longest + 16));
    bool pendingSpace = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Enough is made to cut from; the rest is never looked at.
        if (out.size() > longest + 16)
            break;
        char32_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        } else if (QChar::isSurrogate(c)) {
            c = 0xFFFD;
        }
        if (isSpacingControl(c) || c == U' ') {
            pendingSpace = true;
            continue;
        }
        if (c < 0x20)
            c = 0x2400 + c;
        else if (c == 0x7F)
            c = 0x2421;
        else if ((c >= 0x80 && c < 0xA0) || isDirectionControl(c))
            c = 0xFFFD;
        if (pendingSpace && !out.isEmpty())
            out += QLatin1Char(' ');
        pendingSpace = false;
        out += QString::fromUcs4(&c, 1);
    }
    if (out.size() <= longest)
        return out;
    qsizetype end = 0;
    for (const qsizetype boundary : UnicodeText::graphemeBoundaries(out)) {
        if (boundary > longest - 1)
            break;
        end = boundary;
    }
    return out.left(end).trimmed() + QChar(0x2026);
}

QString fromOutside(QByteArrayView bytes, qsizetype longest)
{
    // Only what can be shown is decoded: at most four bytes a character.
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(bytes.first(std::min<qsizetype>(bytes.size(), (longest + 16) * 4 + 64)));
    return shown(text, longest);
}

}  // namespace Platform::PrintableText
