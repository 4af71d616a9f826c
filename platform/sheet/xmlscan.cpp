/*
 * Turns UTF-8 XML from a device into a stream of tokens whose names, attribute values and raw text
 * are views into one buffer, not copies. next() drives the scan: it cuts text runs itself, hands
 * markup to parseTag() and calls fill() when the buffer holds no complete token. parseTag() moves
 * m_pos only once a token is whole, so an incomplete one is simply parsed again from its '<' after
 * a refill. plainContent() and consumeEnd() are shortcuts that work on the present buffer alone;
 * when they decline, next() carries on from the same place. The first error is kept and ends the
 * scan.
 */
#include "sheet/xmlscan_p.h"

#include <array>
#include <cstring>
#include <string_view>

namespace qv::sheet::detail {

namespace {

constexpr qsizetype Chunk = 64 * 1024;
constexpr size_t MaxDepth = 256;
// Both results are negative so that they cannot equal a Token, whose values start at 0, in the int
// that parseTag() returns.
constexpr int More = -1; // the token is not in the buffer whole yet
constexpr int Skip = -2; // a comment or processing instruction

// Character classes of the scanner, looked up by byte.
enum : unsigned char { Space = 1, EndsName = 2, EndsAttributeName = 4 };

constexpr auto classes = [] {
    std::array<unsigned char, 256> t{};
    for (const unsigned char c : {' ', '\t', '\n', '\r'})
        t[c] = Space | EndsName | EndsAttributeName;
    // The bits combine: '/' ends up with both name bits, while a quote ends an element name but
    // not an attribute name.
    for (const unsigned char c : {'/', '>', '=', '"', '\'', '<'})
        t[c] |= EndsName;
    for (const unsigned char c : {'=', '>', '/', '<'})
        t[c] |= EndsAttributeName;
    return t;
}();

bool isSpace(char c)
{
    // Where char is signed, a byte from 0x80 up would be a negative index without the cast.
    return classes[static_cast<unsigned char>(c)] & Space;
}

bool is(char c, unsigned char cls)
{
    return classes[static_cast<unsigned char>(c)] & cls;
}

bool allSpace(QByteArrayView text)
{
    for (const char c : text)
        if (!isSpace(c))
            return false;
    return true;
}

QByteArrayView localName(const char *begin, const char *end)
{
    // Searching from the back, "x:row" gives "row"; a name without a colon comes back whole.
    for (const char *p = end; p > begin; --p)
        if (p[-1] == ':')
            return QByteArrayView(p, end - p);
    return QByteArrayView(begin, end - begin);
}

qsizetype find(const char *data, qsizetype from, qsizetype end, std::string_view what)
{
    // from must not exceed end, because the difference becomes an unsigned size. The result is an
    // offset from data, like m_pos.
    const std::string_view hay(data + from, size_t(end - from));
    const size_t at = hay.find(what);
    return at == std::string_view::npos ? -1 : from + qsizetype(at);
}

// end, or the start of the UTF-8 sequence that end cuts short.
qsizetype characterBoundary(const char *d, qsizetype from, qsizetype end)
{
    // Steps back over at most three continuation bytes to the lead byte, then compares the length
    // it announces with what is there. With E2 82 at the end, E2 announces 3 bytes and 2 are
    // present, so the cut falls before E2; with E2 82 AC end stands.
    qsizetype lead = end - 1;
    while (lead >= from && lead > end - 4 && (static_cast<unsigned char>(d[lead]) & 0xC0) == 0x80)
        --lead;
    if (lead < from)
        return end;
    const unsigned char c = static_cast<unsigned char>(d[lead]);
    const qsizetype length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    return lead + length > end ? lead : end;
}

// Element names are short: a loop beats a call of memcmp.
bool sameBytes(const char *a, const char *b, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

void appendUtf8(QString &out, QByteArrayView bytes)
{
    // Each piece is decoded on its own, so a character split between two pieces would be lost;
    // next() cuts with characterBoundary() for that reason. The first piece becomes the string
    // itself, which saves an append.
    if (out.isEmpty())
        out = QString::fromUtf8(bytes);
    else
        out += QString::fromUtf8(bytes);
}

} // namespace

XmlScanner::XmlScanner(QIODevice &device, qsizetype maxToken) : m_device(device), m_maxToken(maxToken)
{
    // The size of m_buffer is its room; the unread bytes are those from m_pos up to m_end. Nothing
    // is read from the device until next() is called.
    m_buffer.resize(Chunk);
}

XmlScanner::Token XmlScanner::fail(const QString &why)
{
    // Later failures keep the first message, which names the cause. The offset counts from the
    // start of the device, with m_consumed covering the bytes already dropped from the buffer.
    if (!m_failed) {
        m_failed = true;
        m_error = QStringLiteral("%1 at byte %2").arg(why).arg(m_consumed + m_pos);
    }
    return Failed;
}

// Moves what is left to the front and reads more after it; false at the end of the device or
// when a token would outgrow the limit.
bool XmlScanner::fill()
{
    if (m_eof || m_failed)
        return false;
    // parseTag() looks at no more than m_maxToken bytes. If it still asks for more when the buffer
    // holds more than that, reading on could not help, and the scan ends here instead of looping.
    if (m_end - m_pos > m_maxToken) {
        fail(QStringLiteral("token longer than %1 bytes").arg(m_maxToken));
        return false;
    }
    // With m_pos at 60000 and m_end at 65536, the last 5536 bytes move to the front and m_consumed
    // grows by 60000, so m_consumed + m_pos still names the same byte. The move overwrites what
    // earlier views point to.
    if (m_pos > 0) {
        std::memmove(m_buffer.data(), m_buffer.constData() + m_pos, size_t(m_end - m_pos));
        m_consumed += m_pos;
        m_end -= m_pos;
        m_pos = 0;
    }
    // Guarantees at least 32 KiB of room for the read, so a long token makes the buffer double
    // rather than creep forward in tiny reads.
    if (m_buffer.size() - m_end < Chunk / 2)
        m_buffer.resize(m_buffer.size() * 2);
    const bool first = m_consumed == 0 && m_end == 0;
    qint64 n = m_device.read(m_buffer.data() + m_end, m_buffer.size() - m_end);
    // Both 0 and the error result -1 count as the end; next() then decides whether the document
    // was complete.
    if (n <= 0) {
        m_eof = true;
        return false;
    }
    m_end += n;
    // The first bytes tell the encoding; a device may hand them over one at a time.
    while (first && m_end < 4 && (n = m_device.read(m_buffer.data() + m_end, m_buffer.size() - m_end)) > 0)
        m_end += n;
    // A UTF-8 byte order mark is stepped over but still counts in error offsets; a UTF-16 one, in
    // either byte order, fails the scan.
    if (first) {
        const char *d = m_buffer.constData();
        if (m_end >= 3 && std::memcmp(d, "\xEF\xBB\xBF", 3) == 0)
            m_pos = 3;
        else if (m_end >= 2 && (std::memcmp(d, "\xFF\xFE", 2) == 0 || std::memcmp(d, "\xFE\xFF", 2) == 0)) {
            fail(QStringLiteral("not UTF-8"));
            return false;
        }
    }
    return true;
}

void XmlScanner::pop()
{
    // m_stackAt.back() is where the innermost name starts, so cutting there removes just that
    // name. An element must be open.
    m_stack.resize(m_stackAt.back());
    m_stackAt.pop_back();
}

XmlScanner::Token XmlScanner::next()
{
    if (m_failed)
        return Failed;
    // "<c/>" yields a StartElement and then this EndElement. No input is read in between, so
    // m_name still holds the element's name.
    if (m_selfClosed) {
        m_selfClosed = false;
        pop();
        return EndElement;
    }
    for (;;) {
        // fill() returns false for a failure as well as for the end, so m_failed is tested before
        // the end is judged. Done needs a root element that was seen and closed.
        if (m_pos >= m_end && !fill()) {
            if (m_failed)
                return Failed;
            if (!m_stackAt.empty())
                return fail(QStringLiteral("premature end of document"));
            if (!m_seenRoot)
                return fail(QStringLiteral("no root element"));
            return Done;
        }
        const char *d = m_buffer.constData();
        if (d[m_pos] != '<') {
            // Cell texts are short: one pass finds the next tag and any reference before it.
            const char *p = d + m_pos, *const e = d + m_end;
            bool reference = false;
            while (p < e && *p != '<') {
                reference |= *p == '&';
                ++p;
            }
            qsizetype stop = p - d;
            if (p == e && !m_eof) {
                // A character or a reference cut by the end of the buffer waits for the rest.
                stop = characterBoundary(d, m_pos, stop);
                if (reference) {
                    // The longest reference appendDecoded() accepts is 11 bytes with its '&' and
                    // ';', so an unfinished one starts within these 12. Meeting ';' first means
                    // the last reference is complete; an '&' further back is left for
                    // appendDecoded() to reject.
                    for (qsizetype i = stop - 1; i >= m_pos && i >= stop - 12; --i) {
                        if (d[i] == ';')
                            break;
                        if (d[i] == '&') {
                            stop = i;
                            break;
                        }
                    }
                }
            }
            // Only a cut character or reference is left. If the device has no more, m_eof is now
            // set and the next pass takes these bytes as they are.
            if (stop == m_pos) {
                if (!fill() && m_failed)
                    return Failed;
                continue;
            }
            m_text = QByteArrayView(d + m_pos, stop - m_pos);
            m_plain = !reference;
            m_pos = stop;
            if (m_stackAt.empty()) {
                // Line breaks around the root element are dropped without a token; anything else
                // there is an error.
                if (!allSpace(m_text))
                    return fail(QStringLiteral("text outside the root element"));
                continue;
            }
            return Text;
        }
        const int t = parseTag();
        if (t == Skip)
            continue;
        if (t == More) {
            if (!fill()) {
                if (m_failed)
                    return Failed;
                return fail(QStringLiteral("premature end of document"));
            }
            continue;
        }
        return Token(t);
    }
}

int XmlScanner::parseTag()
{
    const char *d = m_buffer.constData();
    // A token must end within the limit, however much the buffer holds.
    const qsizetype end = std::min(m_end, m_pos + m_maxToken);
    const qsizetype avail = end - m_pos;
    if (avail < 2)
        return More;
    const char kind = d[m_pos + 1];
    if (kind == '!') {
        // Nine bytes are the length of "<![CDATA[", the longest opening to tell apart. A shorter
        // rest such as "<![CD" may still become one and asks for more, while "<!DOCTYPE" fails.
        const std::string_view rest(d + m_pos, size_t(std::min<qsizetype>(avail, 9)));
        if (rest.starts_with("<!--")) {
            // The search starts behind the opening, so the dashes of "<!-->" do not close the
            // comment they open.
            const qsizetype close = find(d, m_pos + 4, end, "-->");
            if (close < 0)
                return More;
            m_pos = close + 3;
            return Skip;
        }
        if (rest.starts_with("<![CDATA[")) {
            const qsizetype close = find(d, m_pos + 9, end, "]]>");
            if (close < 0)
                return More;
            if (m_stackAt.empty())
                return fail(QStringLiteral("text outside the root element"));
            m_text = QByteArrayView(d + m_pos + 9, close - m_pos - 9);
            m_cdata = true;
            // An '&' in a CDATA section is an ordinary character, so the view already is the text.
            m_plain = true;
            m_pos = close + 3;
            return Text;
        }
        if (std::string_view("<![CDATA[").starts_with(rest) || std::string_view("<!--").starts_with(rest))
            return More;
        return fail(QStringLiteral("document type declaration"));
    }
    if (kind == '?') {
        const qsizetype close = find(d, m_pos + 2, end, "?>");
        if (close < 0)
            return More;
        const QByteArrayView pi(d + m_pos, close - m_pos);
        // The space keeps "<?xml-stylesheet" out of this check. A declaration without an encoding
        // passes, since UTF-8 is the default.
        if (pi.startsWith("<?xml ")) {
            const qsizetype enc = QByteArrayView(pi).indexOf("encoding");
            if (enc >= 0) {
                const QByteArray value = pi.sliced(enc + 8).toByteArray().toLower();
                if (!value.contains("utf-8") && !value.contains("utf8"))
                    return fail(QStringLiteral("not UTF-8"));
            }
        }
        m_pos = close + 2;
        return Skip;
    }
    const char *const e = d + end;
    if (kind == '/') {
        const char *p = d + m_pos + 2;
        const char *const nameAt = p;
        while (p < e && !isSpace(*p) && *p != '>')
            ++p;
        const char *const nameEnd = p;
        while (p < e && isSpace(*p))
            ++p;
        if (p == e)
            return More;
        if (*p != '>')
            return fail(QStringLiteral("malformed end tag"));
        // The comparison uses the full name with its prefix: "<x:row>" must be closed by
        // "</x:row>", though name() reports "row" for both.
        const size_t length = size_t(nameEnd - nameAt);
        if (m_stackAt.empty() || m_stack.size() - m_stackAt.back() != length
            || !sameBytes(m_stack.data() + m_stackAt.back(), nameAt, length))
            return fail(QStringLiteral("mismatched end tag"));
        pop();
        m_name = localName(nameAt, nameEnd);
        m_pos = p + 1 - d;
        return EndElement;
    }

    // Comments and processing instructions were handled above, so they may still follow the root
    // element.
    if (m_stackAt.empty() && m_seenRoot)
        return fail(QStringLiteral("second root element"));
    const char *p = d + m_pos + 1;
    const char *const nameAt = p;
    while (p < e && !is(*p, EndsName))
        ++p;
    if (p == e)
        return More;
    const char *const nameEnd = p;
    // After the name only white space, '/' or '>' may follow.
    if (nameEnd == nameAt || *p == '=' || *p == '"' || *p == '\'' || *p == '<')
        return fail(QStringLiteral("malformed start tag"));
    // A tag cut by the buffer's end is parsed again from the start. Clearing here drops the views
    // of the earlier attempt, which a refill has made stale.
    m_attributes.clear();
    bool selfClosed = false;
    for (;;) {
        while (p < e && isSpace(*p))
            ++p;
        if (p == e)
            return More;
        if (*p == '>') {
            ++p;
            break;
        }
        if (*p == '/') {
            if (p + 1 == e)
                return More;
            if (p[1] != '>')
                return fail(QStringLiteral("malformed start tag"));
            selfClosed = true;
            p += 2;
            break;
        }
        const char *const attributeAt = p;
        while (p < e && !is(*p, EndsAttributeName))
            ++p;
        const char *const attributeEnd = p;
        while (p < e && isSpace(*p))
            ++p;
        if (p == e)
            return More;
        if (attributeEnd == attributeAt || *p != '=')
            return fail(QStringLiteral("malformed attribute"));
        ++p;
        while (p < e && isSpace(*p))
            ++p;
        if (p == e)
            return More;
        const char quote = *p++;
        if (quote != '"' && quote != '\'')
            return fail(QStringLiteral("malformed attribute"));
        const char *const valueAt = p;
        while (p < e && *p != quote) {
            if (*p == '<')
                return fail(QStringLiteral("'<' in an attribute value"));
            ++p;
        }
        if (p == e)
            return More;
        // Attributes keep their document order, and attribute() returns the first with a matching
        // local name.
        m_attributes.emplace_back(localName(attributeAt, attributeEnd), QByteArrayView(valueAt, p - valueAt));
        ++p;
    }
    if (m_stackAt.size() >= MaxDepth)
        return fail(QStringLiteral("elements nested too deep"));
    // The offset is pushed before the name is appended, so it marks the name's start. With
    // "sheetData" open, "row" gets offset 9 and the stack holds "sheetDatarow"; its length is 12 -
    // 9 = 3.
    m_stackAt.push_back(m_stack.size());
    m_stack.append(nameAt, size_t(nameEnd - nameAt));
    m_seenRoot = true;
    m_name = localName(nameAt, nameEnd);
    m_selfClosed = selfClosed;
    m_pos = p - d;
    return StartElement;
}

std::optional<QByteArrayView> XmlScanner::plainContent()
{
    if (m_failed)
        return std::nullopt;
    if (m_selfClosed) {
        consumeEnd();
        return QByteArrayView();
    }
    const char *const d = m_buffer.constData();
    const char *p = d + m_pos, *const e = d + m_end;
    while (p < e && *p != '<') {
        if (*p == '&')
            return std::nullopt;
        ++p;
    }
    const qsizetype textAt = m_pos;
    m_pos = p - d;
    // consumeEnd() reads from m_pos, which was moved past the text for it. A child element, a
    // CDATA section or the buffer's end makes it decline, and m_pos goes back so that next() sees
    // the text again. For "12</v>" the result is "12".
    if (!consumeEnd()) {
        m_pos = textAt;
        return std::nullopt;
    }
    return QByteArrayView(d + textAt, p - (d + textAt));
}

bool XmlScanner::consumeEnd()
{
    if (m_failed || m_stackAt.empty())
        return false;
    if (m_selfClosed) {
        m_selfClosed = false;
        pop();
        return true;
    }
    const char *const d = m_buffer.constData();
    const char *p = d + m_pos, *const e = d + m_end;
    const char *const open = m_stack.data() + m_stackAt.back();
    const size_t length = m_stack.size() - m_stackAt.back();
    // The 3 stands for "</" and ">". A wrong end tag only gives false here; next() reports it as
    // an error.
    if (e - p < qsizetype(length) + 3 || p[0] != '<' || p[1] != '/' || !sameBytes(p + 2, open, length))
        return false;
    p += 2 + length;
    while (p < e && isSpace(*p))
        ++p;
    // This also rejects a longer name that begins alike, such as "</value>" while "v" is open.
    if (p == e || *p != '>')
        return false;
    pop();
    m_pos = p + 1 - d;
    return true;
}

void XmlScanner::appendText(QString &out)
{
    if (m_cdata)
        appendUtf8(out, m_text);
    else
        appendDecoded(m_text, out);
}

void XmlScanner::appendDecoded(QByteArrayView raw, QString &out)
{
    qsizetype from = 0;
    for (;;) {
        const qsizetype amp = raw.indexOf('&', from);
        if (amp < 0) {
            if (from < raw.size())
                appendUtf8(out, raw.sliced(from));
            return;
        }
        if (amp > from)
            appendUtf8(out, raw.sliced(from, amp - from));
        const qsizetype semi = raw.indexOf(';', amp);
        // The longest forms needed, "&#x10FFFF;" and "&#1114111;", have their ';' 9 bytes after
        // the '&'. On failure, out keeps what was appended before, and next() returns Failed from
        // then on.
        if (semi < 0 || semi - amp > 10) {
            fail(QStringLiteral("malformed reference"));
            return;
        }
        const QByteArrayView ref = raw.sliced(amp + 1, semi - amp - 1);
        if (ref == "lt")
            out += QLatin1Char('<');
        else if (ref == "gt")
            out += QLatin1Char('>');
        else if (ref == "amp")
            out += QLatin1Char('&');
        else if (ref == "quot")
            out += QLatin1Char('"');
        else if (ref == "apos")
            out += QLatin1Char('\'');
        else if (ref.startsWith('#')) {
            bool ok = false;
            const uint code = ref.startsWith("#x") ? ref.sliced(2).toByteArray().toUInt(&ok, 16)
                                                   : ref.sliced(1).toByteArray().toUInt(&ok, 10);
            // Zero, surrogates and values past the last code point are refused, as is a reference
            // without digits, for which ok stays false.
            if (!ok || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
                fail(QStringLiteral("malformed reference"));
                return;
            }
            const char32_t c = code;
            // A code above 0xFFFF becomes two UTF-16 units, which a single QChar could not hold.
            out += QString::fromUcs4(&c, 1);
        } else {
            fail(QStringLiteral("undeclared entity"));
            return;
        }
        // Resuming behind the ';' means resolved characters are not scanned again: "&amp;lt;"
        // gives "&lt;", not "<".
        from = semi + 1;
    }
}

} // namespace qv::sheet::detail
