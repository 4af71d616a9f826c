// List readers and ReplaceStr on any text. GetStrItem's fields, joined again with the separator,
// give back the list (less a final separator); GetStrItemCount counts exactly those fields.
// ReplaceStr always ends, with a bounded result, and equals the repeat-until-none replacement
// where that one is sure to end (the replacement shorter than the key).
#include "foundation/text.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <QString>
#include <QStringList>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fail(const char *what, const QString &a, const QString &b = {})
{
    std::fprintf(stderr, "%s: \"%s\" \"%s\"\n", what, qPrintable(a), qPrintable(b));
    std::abort();
}

void checkList(const QString &text, QChar sep)
{
    const int count = qv::GetStrItemCount(text, sep);
    if (sep == QLatin1Char('\'')) {
        if (count != 0)
            fail("a quote counted as separator", text);
        return;
    }
    if (text.isEmpty() != (count == 0))
        fail("count 0 exactly for the empty text", text);
    if (!qv::GetStrItem(text, sep, 0).isEmpty() || !qv::GetStrItem(text, sep, count + 1).isEmpty())
        fail("a field outside the list is not empty", text);
    if (count > 2000)
        return;
    QStringList fields;
    for (int i = 1; i <= count; ++i)
        fields << qv::GetStrItem(text, sep, i);
    QString expected = text;
    if (expected.endsWith(sep))
        expected.chop(1);
    if (fields.join(sep) != expected)
        fail("fields do not rebuild the list", text, fields.join(sep));
}

// The replacement as first described: replace the leftmost occurrence, search again from the start.
QString repeatUntilNone(QString s, const QString &find, const QString &replace)
{
    for (qsizetype at; (at = s.indexOf(find)) >= 0;)
        s.replace(at, find.size(), replace);
    return s;
}

void checkReplace(const QString &text, const QString &find, const QString &replace)
{
    const QString result = qv::ReplaceStr(text, find, replace);
    if (find.isEmpty() || find == replace || !text.contains(find)) {
        if (result != text)
            fail("text changed without an occurrence", text, result);
        return;
    }
    if (replace.contains(find)) {
        QString once = text;
        once.replace(text.indexOf(find), find.size(), replace);
        if (result != once)
            fail("not the leftmost occurrence alone", text, result);
        return;
    }
    if (result.size() > text.size() * (1 + replace.size()))
        fail("result beyond its bound", text, result);
    if (replace.size() < find.size() && result != repeatUntilNone(text, find, replace))
        fail("differs from repeated replacement", text, result);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider in(data, size);
    static const char seps[] = {'|', ';', ',', '\'', 'a', '\0'};
    const QChar sep = QLatin1Char(seps[in.ConsumeIntegralInRange<int>(0, sizeof seps - 1)]);
    // Bytes below 128 stand for themselves, the others for Chinese characters.
    auto text = [&](std::size_t max) {
        const std::string bytes = in.ConsumeRandomLengthString(max);
        QString s;
        for (unsigned char c : bytes)
            s += c < 128 ? QChar(QLatin1Char(char(c))) : QChar(0x4e00 + c);
        return s;
    };
    const QString list = text(4096);
    checkList(list, sep);
    const QString find = text(8);
    const QString replace = text(8);
    checkReplace(list.left(512), find, replace);
    return 0;
}
