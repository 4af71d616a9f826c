// The scanner of the large package parts: what it accepts, what it refuses, and that the
// chunks a device happens to deliver change neither.
#include "sheet/xmlscan_p.h"

#include <QBuffer>
#include <gtest/gtest.h>

using qv::sheet::detail::is;
using qv::sheet::detail::XmlScanner;

namespace {

// Hands out at most a few bytes per read, so that every token meets the end of the buffer.
class TrickleDevice : public QBuffer
{
public:
    // QBuffer keeps only a pointer to the array it is given, so it is pointed at the member copy,
    // which lasts as long as the device does. The buffer has to be set before the device is
    // opened.
    explicit TrickleDevice(const QByteArray &data) : m_data(data)
    {
        setBuffer(&m_data);
        open(QIODevice::ReadOnly);
    }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        // Gives 1 to 3 bytes depending on the position: one at 0, two at 1, three at 2, one again
        // at 3. A short read is not the end of the data, so the scanner has to go on asking.
        return QBuffer::readData(data, std::min<qint64>(maxSize, 1 + pos() % 3));
    }

private:
    QByteArray m_data;
};

// The tokens as text: "<name a=value>", "</name>", texts joined, "!" and the error at the end.
QString tokens(QIODevice &device, bool plainContent = false)
{
    // The limit of 64 bytes is what the row with a value of 100 letters runs into.
    XmlScanner xml(device, 64);
    QString out, text;
    for (;;) {
        const XmlScanner::Token t = xml.next();
        // One run of text may come as several Text tokens, so it is gathered and written out when
        // another kind arrives. This also happens before Done and Failed, which is why "a & b"
        // leaves "a " in front of its error.
        if (t != XmlScanner::Text && !text.isEmpty()) {
            out += QLatin1Char('"') + text + QLatin1Char('"');
            text.clear();
        }
        switch (t) {
        case XmlScanner::StartElement: {
            out += QLatin1Char('<') + QString::fromUtf8(xml.name());
            // An absent attribute is null and prints nothing, while a present but empty one would
            // print " a=".
            if (!xml.attribute("a").isNull())
                out += QStringLiteral(" a=") + QString::fromUtf8(xml.attribute("a"));
            out += QLatin1Char('>');
            // When plainContent() returns a value it has taken the end tag as well and no
            // EndElement follows, so "</v>" is written here. Without a value nothing is lost: the
            // content and the end tag come as ordinary tokens.
            if (plainContent && is(xml.name(), "v"))
                if (const std::optional<QByteArrayView> content = xml.plainContent())
                    out += QLatin1Char('[') + QString::fromUtf8(*content) + QStringLiteral("]</v>");
            break;
        }
        case XmlScanner::EndElement:
            out += QStringLiteral("</") + QString::fromUtf8(xml.name()) + QLatin1Char('>');
            break;
        case XmlScanner::Text:
            xml.appendText(text);
            break;
        case XmlScanner::Done:
            return out;
        case XmlScanner::Failed:
            // The byte position is cut off, so the expected texts name only the kind of error.
            return out + QLatin1Char('!') + xml.errorString().section(QStringLiteral(" at byte"), 0, 0);
        }
    }
}

const struct
{
    const char *name;
    // A byte array with its own length, because the UTF-16 row contains zero bytes that would end
    // a C string.
    QByteArray xml;
    // Left empty where only the end of the result is checked, as for the 300 nested tags.
    const char *tokens;
} documents[] = {
    {"elements and text", "<r><c a=\"1\">x</c><d/></r>", "<r><c a=1>\"x\"</c><d></d></r>"},
    {"prefixes dropped", "<x:r xmlns:x=\"u\"><x:c x:a='q'/></x:r>", "<r><c a=q></c></r>"},
    {"declaration, comments, instructions", "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- c --><r><?pi x?>t<!-- <a> --></r>\n",
     "<r>\"t\"</r>"},
    {"references", "<r a=\"&lt;\">&#27700;&#x41;&quot;&apos;&gt;&amp;&lt;</r>", "<r a=&lt;>\"水A\"'>&<\"</r>"},
    {"character data", "<r><![CDATA[<&>]]></r>", "<r>\"<&>\"</r>"},
    {"white space kept", "<r> a  b </r>", "<r>\" a  b \"</r>"},
    {"'>' inside a value", "<r a=\"x>y\"/>", "<r a=x>y></r>"},
    {"spaces in tags", "<r   a = \"1\"  ></r   >", "<r a=1></r>"},
    {"Chinese text", "<r>普通硅酸盐水泥</r>", "<r>\"普通硅酸盐水泥\"</r>"},
    {"mismatched end", "<r><c></d></r>", "<r><c>!mismatched end tag"},
    {"unclosed", "<r><c>", "<r><c>!premature end of document"},
    {"unfinished tag", "<r><c a=\"1", "<r>!premature end of document"},
    {"two roots", "<r/><s/>", "<r></r>!second root element"},
    {"text outside", "<r/>x", "<r></r>!text outside the root element"},
    {"no root", "  ", "!no root element"},
    {"empty", "", "!no root element"},
    {"document type", "<!DOCTYPE r [<!ENTITY e \"x\">]><r>&e;</r>", "!document type declaration"},
    {"undeclared entity", "<r>&e;</r>", "<r>!undeclared entity"},
    {"reference without end", "<r>a & b</r>", "<r>\"a \"!malformed reference"},
    {"reference to nothing", "<r>&#0;</r>", "<r>!malformed reference"},
    {"surrogate reference", "<r>&#xD800;</r>", "<r>!malformed reference"},
    {"attribute without value", "<r a></r>", "!malformed attribute"},
    {"attribute unquoted", "<r a=1></r>", "!malformed attribute"},
    {"'<' in a value", "<r a=\"<\"></r>", "!'<' in an attribute value"},
    {"slash inside a tag", "<r / a=\"1\"></r>", "!malformed start tag"},
    {"nameless tag", "< r/>", "!malformed start tag"},
    {"other encoding", "<?xml version=\"1.0\" encoding=\"GB2312\"?><r/>", "!not UTF-8"},
    {"UTF-16", QByteArray("\xFF\xFE<\0r\0/\0>\0", 10), "!not UTF-8"},
    {"tag beyond the token limit", "<r a=\"" + QByteArray(100, 'x') + "\"/>", "!token longer than 64 bytes"},
    {"nesting too deep", QByteArray(300 * 3, 'x').replace("xxx", "<a>"), QByteArray()},
};

TEST(XmlScanner, TokensWhateverTheChunks)
{
    for (const auto &d : documents) {
        QByteArray copy = d.xml;
        QBuffer whole(&copy);
        whole.open(QIODevice::ReadOnly);
        const QString expected = QString::fromUtf8(d.tokens);
        const QString read = tokens(whole);
        // The depth at which nesting is refused is not fixed here, only that it is refused.
        if (!expected.isEmpty())
            EXPECT_EQ(read, expected) << d.name;
        else
            EXPECT_TRUE(read.endsWith(QStringLiteral("!elements nested too deep"))) << d.name;
        TrickleDevice trickle(d.xml);
        // Compared with the first reading and not with the table, so the 300 nested tags must also
        // fail at the same depth in both.
        EXPECT_EQ(tokens(trickle), read) << d.name << " (in small pieces)";
    }
}

TEST(XmlScanner, PlainContentTakesTheElementWholeOrLeavesIt)
{
    // Brackets in the result mark content taken by plainContent(), quotes mark content that came
    // as texts. The empty comment between x and y forces the second way, yet the text still joins
    // to "xy".
    const QByteArray xml = "<r><v>12.5</v><v/><v></v><v>a&amp;b</v><v>x<!---->y</v><v>  </v ></r>";
    QBuffer whole;
    whole.setData(xml);
    whole.open(QIODevice::ReadOnly);
    // References and markup inside go the long way, as texts.
    EXPECT_EQ(tokens(whole, true),
              QStringLiteral("<r><v>[12.5]</v><v>[]</v><v>[]</v><v>\"a&b\"</v><v>\"xy\"</v><v>[  ]</v></r>"));
    TrickleDevice trickle(xml);
    const QString pieces = tokens(trickle, true);
    // Which way an element goes may depend on how much of it is in the buffer, so the marks of
    // both ways are removed and only names and content are compared.
    EXPECT_EQ(QString(pieces).remove(QLatin1Char('[')).remove(QLatin1Char(']')).remove(QLatin1Char('"')),
              QStringLiteral("<r><v>12.5</v><v></v><v></v><v>a&b</v><v>xy</v><v>  </v></r>"));
}

} // namespace
