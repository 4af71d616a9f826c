// The fee-file update list as the server sends it: any bytes go through the XML reader, and every
// row's target is placed or refused. Properties: no crash or hang; levels stay in their range;
// a placed target lies in one of the fee-file folders of the data folder, with no "." or ".."
// part, and is of a listed kind; placing it again gives the same target.
#include "controls/fee/dialogs/feeupdate.h"
#include "controls/fee/dialogs/linklist.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace qv::fee;

namespace {

[[noreturn]] void fail(const char *what, const QString &to)
{
    std::fprintf(stderr, "%s: %s\n", what, to.toUtf8().constData());
    std::abort();
}

const QString kApp = QStringLiteral("/q/程序/");
const QString kData = QStringLiteral("/q/资料/");

void checkTarget(const QString &to)
{
    const FeeTarget target = LinkTarget(kApp, kData, to);
    if (target.isEmpty())
        return;
    const bool inFolder = target.folder == kData + QStringLiteral("费用文件/") || target.folder == kData + QStringLiteral("System/")
                          || target.folder == kData + QStringLiteral("费率模板/");
    if (!inFolder || !target.file.startsWith(target.folder))
        fail("a target outside the fee-file folders", to);
    for (const QString &part : target.file.mid(kData.size()).split(QLatin1Char('/'))) {
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            fail("a target with an empty, \".\" or \"..\" part", to);
    }
    const QString name = target.file.section(QLatin1Char('/'), -1);
    if (!name.endsWith(QLatin1String(".KXFY"), Qt::CaseInsensitive) && !name.endsWith(QLatin1String(".KXFL"), Qt::CaseInsensitive)
        && !name.endsWith(QLatin1String(".SFL"), Qt::CaseInsensitive))
        fail("a target of another kind", to);
    const FeeTarget again = LinkTarget(kApp, kData, target.file);
    if (again.file != target.file || again.folder != target.folder)
        fail("a placed target placed elsewhere the second time", to);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    for (const LinkRow &row : ParseLinkList(bytes)) {
        if (row.level < 0 || row.level > kMaxLinkLevel)
            fail("a level out of range", row.to);
        checkTarget(row.to);
        (void)LinkSource(QStringLiteral("h\\b"), row.from);
    }
    // The bytes themselves as one target, for the paths the XML escaping hides.
    checkTarget(QString::fromUtf8(bytes));
    return 0;
}
