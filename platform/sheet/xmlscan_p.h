#pragma once
// A pull scanner for the large parts of a workbook package (sheets, shared strings): UTF-8 XML
// read in chunks from a device, checked for well-formed nesting, without a document type
// declaration and with no entities but the predefined and numeric ones. Names are local: the
// prefix before ":" is dropped. Several times faster than QXmlStreamReader on cell data.
//
// The views it hands out point into its buffer and stay valid until the next call of next().
#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>
#include <QString>
#include <cstring>
#include <optional>
#include <vector>

namespace qv::sheet::detail {

// name is the literal: cheaper than QByteArrayView's comparison, which measures the literal.
template <qsizetype N>
bool is(QByteArrayView name, const char (&literal)[N])
{
    return name.size() == N - 1 && std::memcmp(name.data(), literal, N - 1) == 0;
}

class XmlScanner
{
public:
    enum Token { StartElement, EndElement, Text, Done, Failed };

    // A single tag or entity longer than maxToken bytes fails the scan.
    explicit XmlScanner(QIODevice &device, qsizetype maxToken = 4 << 20);

    Token next();

    // StartElement and EndElement: the element's local name.
    QByteArrayView name() const { return m_name; }
    // StartElement: the raw value of the attribute of that local name (references left as they
    // are: the attributes read from these parts hold none); null when absent.
    template <qsizetype N>
    QByteArrayView attribute(const char (&localName)[N]) const
    {
        for (const auto &[name, value] : m_attributes)
            if (is(name, localName))
                return value;
        return {};
    }

    // Right after a StartElement: the element's content and its end at once, when the content
    // is plain text wholly in the buffer ("" for an empty element); then the next token is the
    // one after the element's end. None otherwise, and nothing is consumed.
    std::optional<QByteArrayView> plainContent();
    // Consumes the end of the innermost open element when it comes next, wholly in the buffer;
    // false otherwise, and nothing is consumed.
    bool consumeEnd();

    // Text: the raw character data (a piece of it: one run of text may come in several), and
    // whether it is free of references (then it is the text itself).
    QByteArrayView rawText() const { return m_text; }
    bool isPlain() const { return m_plain; }
    // Appends the text with its references resolved; a reference that is not well-formed fails
    // the scan.
    void appendText(QString &out);

    QString errorString() const { return m_error; }

private:
    bool fill();
    void pop();
    void appendDecoded(QByteArrayView raw, QString &out);
    Token fail(const QString &why);
    int parseTag(); // a Token, or one of the scanner's own results

    QIODevice &m_device;
    qsizetype m_maxToken;
    QByteArray m_buffer;
    qsizetype m_pos = 0, m_end = 0;
    qint64 m_consumed = 0; // bytes before m_buffer[0], for messages
    bool m_eof = false;
    bool m_failed = false;
    bool m_selfClosed = false; // the last start tag ended "/>": its end comes next
    bool m_seenRoot = false;
    bool m_cdata = false;
    bool m_plain = true;
    std::string m_stack; // names of the open elements, each followed by '\0'
    std::vector<size_t> m_stackAt;
    QByteArrayView m_name, m_text;
    std::vector<std::pair<QByteArrayView, QByteArrayView>> m_attributes;
    QString m_error;
};

} // namespace qv::sheet::detail
