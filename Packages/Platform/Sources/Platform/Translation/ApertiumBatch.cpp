#include "Platform/Translation/ApertiumBatch.h"

#include "Platform/Text/UnicodeText.h"

namespace Platform::ApertiumBatch {

namespace {

const QString kOpen = QStringLiteral("<div>");
const QString kClose = QStringLiteral("</div>");

std::optional<char32_t> numericReference(QStringView body)
{
    bool ok = false;
    uint value = 0;
    if (body.startsWith(QLatin1Char('x')) || body.startsWith(QLatin1Char('X')))
        value = body.mid(1).toUInt(&ok, 16);
    else
        value = body.toUInt(&ok, 10);
    // No NUL, surrogate or value past Unicode.
    if (!ok || value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return std::nullopt;
    return char32_t(value);
}

}  // namespace

QByteArray input(const QStringList& texts)
{
    QString html;
    for (const QString& text : texts) {
        html += kOpen;
        for (const QChar c : text) {
            if (c == QLatin1Char('&'))
                html += QLatin1String("&amp;");
            else if (c == QLatin1Char('<'))
                html += QLatin1String("&lt;");
            else if (c == QLatin1Char('>'))
                html += QLatin1String("&gt;");
            else
                html += c;
        }
        html += kClose;
    }
    return html.toUtf8();
}

QString decodeEntities(QStringView text)
{
    QString decoded;
    decoded.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        const qsizetype end = c == QLatin1Char('&') ? text.indexOf(QLatin1Char(';'), i + 1) : -1;
        // Entities are short; a far ";" belongs to something else.
        if (end < 0 || end - i > 12) {
            decoded += c;
            ++i;
            continue;
        }
        const QStringView name = text.mid(i + 1, end - i - 1);
        std::optional<char32_t> value;
        if (name == QLatin1String("amp"))
            value = U'&';
        else if (name == QLatin1String("lt"))
            value = U'<';
        else if (name == QLatin1String("gt"))
            value = U'>';
        else if (name == QLatin1String("quot"))
            value = U'"';
        else if (name == QLatin1String("apos"))
            value = U'\'';
        else if (name == QLatin1String("nbsp"))
            value = U'\u00A0';
        else if (name.startsWith(QLatin1Char('#')))
            value = numericReference(name.mid(1));
        if (!value) {
            decoded += c;
            ++i;
            continue;
        }
        decoded += QString::fromUcs4(&*value, 1);
        i = end + 1;
    }
    return decoded;
}

QStringList split(const QByteArray& output)
{
    const QString text = QString::fromUtf8(output);
    QStringList texts;
    qsizetype from = 0;
    while (true) {
        const qsizetype open = text.indexOf(kOpen, from);
        if (open < 0)
            break;
        const qsizetype start = open + kOpen.size();
        const qsizetype close = text.indexOf(kClose, start);
        if (close < 0)
            break;
        texts.append(UnicodeText::trimmed(decodeEntities(QStringView(text).mid(start, close - start))));
        from = close + kClose.size();
    }
    return texts;
}

}  // namespace Platform::ApertiumBatch
