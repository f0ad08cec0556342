#include "Platform/PropertyList/PropertyList.h"

#include "TestSupport/TestSupport.h"

#include <QDateTime>
#include <QTimeZone>
#include <QVariantList>
#include <QVariantMap>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// Serialises Python literals with plistlib in one Python run.
QList<QByteArray> plistlib(const QStringList& literals, const char* format)
{
    QList<TestSupport::PlistLiteral> items;
    for (const QString& literal : literals)
        items.append({literal, qstrcmp(format, "FMT_BINARY") == 0});
    return TestSupport::plistlib(items);
}

QByteArray plistlib(const QString& literal, const char* format)
{
    return plistlib(QStringList{literal}, format).first();
}

const char* kForms[] = {"FMT_XML", "FMT_BINARY"};

TEST(PropertyListTests, ReadsEveryValueKindInBothForms)
{
    const QString literal =
        QStringLiteral("{'paths': ['/tmp/a b', '/Users/\u00e9t\u00e9/\u65e5\u672c.txt', ''],"
                       " 'count': 42, 'negative': -7, 'big': 2**40, 'real': 2.5, 'yes': True, 'no': False,"
                       " 'blob': b'\\x00\\x01\\xff', 'when': datetime.datetime(2024, 3, 1, 12, 30, 5),"
                       " 'nested': {'deep': [[1], {'k': 'v'}]}, 'emoji': '\U0001F600'}");
    for (const char* form : kForms) {
        SCOPED_TRACE(form);
        const auto value = Platform::PropertyList::read(plistlib(literal, form));
        ASSERT_TRUE(value.has_value());
        const QVariantMap map = value->toMap();
        EXPECT_EQ(map.value("paths").toStringList(),
                  (QStringList{"/tmp/a b", QString::fromUtf8("/Users/\u00e9t\u00e9/\u65e5\u672c.txt"), ""}));
        EXPECT_EQ(map.value("count").toLongLong(), 42);
        EXPECT_EQ(map.value("negative").toLongLong(), -7);
        EXPECT_EQ(map.value("big").toLongLong(), 1099511627776LL);
        EXPECT_DOUBLE_EQ(map.value("real").toDouble(), 2.5);
        EXPECT_EQ(map.value("yes"), QVariant(true));
        EXPECT_EQ(map.value("no"), QVariant(false));
        EXPECT_EQ(map.value("blob").toByteArray(), QByteArray("\x00\x01\xff", 3));
        EXPECT_EQ(map.value("when").toDateTime(), QDateTime(QDate(2024, 3, 1), QTime(12, 30, 5), QTimeZone::utc()));
        EXPECT_EQ(map.value("nested").toMap().value("deep").toList().at(1).toMap().value("k").toString(), "v");
        EXPECT_EQ(map.value("emoji").toString(), QString::fromUtf8("\U0001F600"));
    }
}

TEST(PropertyListTests, StringArrayRequiresAnArrayOfStringsOnly)
{
    for (const char* form : kForms) {
        SCOPED_TRACE(form);
        const QList<QByteArray> lists = plistlib({"['/a', '/b']", "['/a', 3]", "{'a': '/a'}", "[]"}, form);
        EXPECT_EQ(Platform::PropertyList::readStringArray(lists[0]), (QStringList{"/a", "/b"}));
        EXPECT_FALSE(Platform::PropertyList::readStringArray(lists[1]));
        EXPECT_FALSE(Platform::PropertyList::readStringArray(lists[2]));
        EXPECT_EQ(Platform::PropertyList::readStringArray(lists[3]), QStringList());
    }
}

TEST(PropertyListTests, RefusesMalformedAndHostileInput)
{
    const QByteArray binary = plistlib("['/a', ['/b']]", "FMT_BINARY");
    QByteArray truncated = binary.first(binary.size() - 1);
    // A binary list whose array refers to itself: must fail, not recurse forever.
    // Objects: 0 = array [ref 0].
    QByteArray cyclic("bplist00");
    cyclic.append(char(0xA1)).append(char(0x00));  // array of one element: object 0
    const int tableOffset = cyclic.size();
    cyclic.append(char(8));  // offset of object 0
    QByteArray trailer(32, '\0');
    trailer[6] = 1;                   // offset size
    trailer[7] = 1;                   // reference size
    trailer[15] = 1;                  // one object
    trailer[23] = 0;                  // top object 0
    trailer[31] = char(tableOffset);  // offset table
    cyclic.append(trailer);

    // Nested far past any sane depth.
    QByteArray deep = "<plist version=\"1.0\">";
    for (int i = 0; i < 5000; ++i)
        deep += "<array>";
    for (int i = 0; i < 5000; ++i)
        deep += "</array>";
    deep += "</plist>";

    const QList<QByteArray> cases{
        QByteArray(),
        "not a plist",
        "<plist><array><string>a</string></plist>",
        "<plist><dict><string>no key</string></dict></plist>",
        "<plist><integer>12x</integer></plist>",
        "<plist><string>a</string><string>b</string></plist>",
        truncated,
        cyclic,
        deep,
        QByteArray("bplist00") + QByteArray(40, '\xff'),
    };
    for (const QByteArray& data : cases)
        EXPECT_FALSE(Platform::PropertyList::read(data).has_value()) << data.left(60).toStdString();
}

TEST(PropertyListTests, XmlAcceptsTheUsualSpellings)
{
    const QByteArray xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\"><array>\n"
        "  <integer>0x1F</integer><real>-inf</real><string>a &amp; b &lt;c&gt;</string>\n"
        "  <data>\n  AAH/\n  </data><true/>\n"
        "</array></plist>\n";
    const auto value = Platform::PropertyList::readXml(xml);
    ASSERT_TRUE(value);
    const QVariantList list = value->toList();
    ASSERT_EQ(list.size(), 5);
    EXPECT_EQ(list[0].toLongLong(), 31);
    EXPECT_TRUE(std::isinf(list[1].toDouble()) && list[1].toDouble() < 0);
    EXPECT_EQ(list[2].toString(), "a & b <c>");
    EXPECT_EQ(list[3].toByteArray(), QByteArray("\x00\x01\xff", 3));
    EXPECT_EQ(list[4], QVariant(true));
}

}  // namespace

TEST(PropertyListTests, WrittenStringArraysReadBack)
{
    const QStringList cases[] = {{},
                                 {"/tmp/a.txt"},
                                 {"/tmp/<odd> & \"quoted\" 'name'.png", u"/home/ü/日本.pdf"_qs, ""}};
    for (const QStringList& strings : cases) {
        const QByteArray xml = Platform::PropertyList::writeXmlStringArray(strings);
        EXPECT_TRUE(xml.contains("<plist version=\"1.0\">")) << xml.toStdString();
        EXPECT_EQ(Platform::PropertyList::readStringArray(xml), strings) << xml.toStdString();
    }
}
