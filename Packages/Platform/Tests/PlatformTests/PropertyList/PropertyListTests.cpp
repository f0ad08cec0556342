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

// A binary list put together object by object, with two-byte references and
// offsets, for shapes no ordinary writer makes.
class BinaryList {
public:
    int data(int size) { return add(marker(0x4, quint64(size)) + QByteArray(size, 'd')); }
    int string(const QByteArray& ascii) { return add(marker(0x5, quint64(ascii.size())) + ascii); }
    int array(const QList<int>& references)
    {
        QByteArray object = marker(0xA, quint64(references.size()));
        for (const int reference : references)
            object += twoBytes(reference);
        return add(object);
    }
    // An empty array to be filled once the objects it refers to exist.
    int placeholder() { return add(QByteArray()); }
    void fill(int index, const QList<int>& references)
    {
        const int filled = array(references);
        m_objects[index] = m_objects.takeAt(filled);
    }

    QByteArray build(int top) const
    {
        QByteArray out = "bplist00";
        QByteArray offsets;
        for (const QByteArray& object : m_objects) {
            offsets += twoBytes(int(out.size()));
            out += object;
        }
        const qsizetype tableOffset = out.size();
        out += offsets;
        QByteArray trailer(32, '\0');
        trailer[6] = 2;
        trailer[7] = 2;
        for (int i = 0; i < 8; ++i) {
            trailer[8 + 7 - i] = char((quint64(m_objects.size()) >> (8 * i)) & 0xFF);
            trailer[16 + 7 - i] = char((quint64(top) >> (8 * i)) & 0xFF);
            trailer[24 + 7 - i] = char((quint64(tableOffset) >> (8 * i)) & 0xFF);
        }
        return out + trailer;
    }

private:
    static QByteArray twoBytes(int value)
    {
        QByteArray out;
        out.append(char((value >> 8) & 0xFF)).append(char(value & 0xFF));
        return out;
    }
    static QByteArray marker(quint8 kind, quint64 count)
    {
        if (count < 15)
            return QByteArray(1, char((kind << 4) | count));
        QByteArray out(1, char((kind << 4) | 0xF));
        out += char(0x12);  // a four-byte integer follows
        for (int i = 3; i >= 0; --i)
            out += char((count >> (8 * i)) & 0xFF);
        return out;
    }
    int add(const QByteArray& object)
    {
        m_objects.append(object);
        return int(m_objects.size() - 1);
    }
    QList<QByteArray> m_objects;
};

// levels arrays, each of fanOut references to the next, the last to one leaf.
QByteArray amplified(int levels, int fanOut, int leafBytes)
{
    BinaryList list;
    int next = list.data(leafBytes);
    for (int level = 0; level < levels; ++level)
        next = list.array(QList<int>(fanOut, next));
    return list.build(next);
}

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
        const QList<QByteArray> lists =
            plistlib({"['/a', '/b']", "['/a', 3]", "{'a': '/a'}", "[]", "['/same', '/same', '/same']"}, form);
        EXPECT_EQ(Platform::PropertyList::readStringArray(lists[0]), (QStringList{"/a", "/b"}));
        EXPECT_FALSE(Platform::PropertyList::readStringArray(lists[1]));
        EXPECT_FALSE(Platform::PropertyList::readStringArray(lists[2]));
        EXPECT_EQ(Platform::PropertyList::readStringArray(lists[3]), QStringList());
        // The binary writer stores equal strings once: more references than objects.
        EXPECT_EQ(Platform::PropertyList::readStringArray(lists[4]), (QStringList{"/same", "/same", "/same"}));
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

TEST(PropertyListTests, AnObjectReferredToManyTimesIsDecodedOnce)
{
    BinaryList list;
    const int name = list.string(QByteArray(200, 'n'));
    const QByteArray data = list.build(list.array(QList<int>(2000, name)));
    const std::optional<QStringList> names = Platform::PropertyList::readStringArray(data);
    ASSERT_TRUE(names);
    ASSERT_EQ(names->size(), 2000);
    EXPECT_EQ(names->first(), QString(200, QLatin1Char('n')));
    // Every reference shares the one decoded text.
    EXPECT_EQ(names->first().constData(), names->last().constData());
}

TEST(PropertyListTests, SharedObjectsCannotAmplifyARead)
{
    const struct {
        const char* name;
        QByteArray data;
    } cases[] = {
        // About 1.4 KB describing 4 million references to 250 bytes each: 1 GB.
        {"bytes", amplified(3, 160, 250)},
        // The same tree over a larger leaf, 4 GB.
        {"more bytes", amplified(3, 160, 1000)},
        // 655 million values of one byte.
        {"values", amplified(4, 160, 1)},
    };
    for (const auto& c : cases) {
        EXPECT_LT(c.data.size(), 2048) << c.name;
        EXPECT_FALSE(Platform::PropertyList::read(c.data)) << c.name;
    }
    // A tree just within the caps still reads.
    const auto small = Platform::PropertyList::read(amplified(3, 100, 250));
    ASSERT_TRUE(small);
    EXPECT_EQ(small->toList().at(99).toList().at(99).toList().at(99).toByteArray(), QByteArray(250, 'd'));
}

TEST(PropertyListTests, ASharedObjectStillCountsTowardsTheDepthWhereItIsUsed)
{
    // The tail of a chain is first met near the top, where it fits; met again
    // through a second long chain, the tree would be nested past the limit.
    BinaryList list;
    const int top = list.placeholder();
    QList<int> chain;
    for (int i = 0; i < 800; ++i)
        chain.append(list.placeholder());
    for (int i = 0; i + 1 < chain.size(); ++i)
        list.fill(chain[i], {chain[i + 1]});
    list.fill(chain.last(), {list.string("leaf")});
    const int tail = chain[500];
    list.fill(top, {tail, chain[0]});
    EXPECT_FALSE(Platform::PropertyList::read(list.build(top)));

    // Reached only near the top, the same tail reads.
    BinaryList shallow;
    const int root = shallow.placeholder();
    QList<int> links;
    for (int i = 0; i < 300; ++i)
        links.append(shallow.placeholder());
    for (int i = 0; i + 1 < links.size(); ++i)
        shallow.fill(links[i], {links[i + 1]});
    shallow.fill(links.last(), {shallow.string("leaf")});
    shallow.fill(root, {links[100], links[0], links[100]});
    EXPECT_TRUE(Platform::PropertyList::read(shallow.build(root)));
}

}  // namespace

TEST(PropertyListTests, WrittenStringArraysReadBack)
{
    const QStringList cases[] = {{},
                                 {"/tmp/a.txt"},
                                 {"/tmp/<odd> & \"quoted\" 'name'.png", u"/home/ü/日本.pdf"_qs, ""},
                                 // Line ends of every kind, tabs and blanks at the ends stay as they are.
                                 {"/tmp/cr\rlf\nboth\r\n.txt", "\r", "\r\n", " /tmp/lead and trail\t ",
                                  "/tmp/\U0001F600"}};
    for (const QStringList& strings : cases) {
        const std::optional<QByteArray> xml = Platform::PropertyList::writeXmlStringArray(strings);
        ASSERT_TRUE(xml);
        EXPECT_TRUE(xml->contains("<plist version=\"1.0\">")) << xml->toStdString();
        EXPECT_EQ(Platform::PropertyList::readStringArray(*xml), strings) << xml->toStdString();
    }
}

TEST(PropertyListTests, WritingRefusesNamesXmlCannotCarry)
{
    // Written anyway, the refused ones would come back as another name (or break
    // the whole list).
    const struct {
        QString name;
        bool carried;
    } cases[] = {
        {QStringLiteral("/tmp/a\x01"
                        "b.txt"),
         false},
        {QString("/tmp/nul") + QChar(0) + "x", false},
        {QStringLiteral("/tmp/escape\x1b[31m"), false},
        {QString("/tmp/lone") + QChar(0xD800) + "x", false},
        {QString("/tmp/low") + QChar(0xDC00), false},
        {QString("/tmp/") + QChar(0xFFFE), false},
        {QStringLiteral("/tmp/del\x7f"), true},
        {QString("/tmp/") + QChar(0xFFFD), true},
    };
    for (const auto& c : cases) {
        const QStringList names{"/tmp/fine.txt", c.name};
        const auto xml = Platform::PropertyList::writeXmlStringArray(names);
        ASSERT_EQ(xml.has_value(), c.carried) << c.name.toStdString();
        if (xml) {
            EXPECT_EQ(Platform::PropertyList::readStringArray(*xml), names);
        }
    }
}
