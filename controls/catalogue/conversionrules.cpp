/*
 * Gathers the conversion rules of one quota from several library files into a list kept per
 * thread. LoadHS works out the candidate file names from the quota library, reads each file that
 * exists and numbers its rules, then publishes the finished list for LoadedHSRules. A file that
 * fails is recorded in skipped while the others still count. Callers must load on the same thread
 * that later reads the list.
 */
#include "conversionrules.h"

#include "dao/recordset.h"
#include "dao/text.h"
#include "foundation/keyinfo.h"
#include "foundation/numbers.h"
#include "foundation/paths.h"
#include "foundation/plainname.h"
#include "foundation/text.h"
#include "foundation/wholenumber.h"

#include <QFileInfo>
#include <QtDebug>

#include <array>

namespace qv::view {

namespace {

HSRuleList &ruleList()
{
    thread_local HSRuleList list;
    return list;
}

// Kinds 0 to 9 are numbered; this is also the size of the counter array.
constexpr short kLastKind = 10;

} // namespace

const HSRuleList &LoadedHSRules() { return ruleList(); }

QString GetHSText(const QString &p_Name)
{
    // A marker at position 0 would leave no text, so that name is returned whole. "C20<PN>x" gives
    // "C20".
    const qsizetype at = p_Name.indexOf(QLatin1String("<PN>"));
    return at > 0 ? p_Name.left(at) : p_Name;
}

void LoadHS(qint32 &p_DMID, QString &p_DBFullName)
{
    HSRuleList &list = ruleList();
    // Emptied before anything can throw, so a quota library that fails to open does not leave
    // another quota's rules behind.
    list = HSRuleList();

    QString key;
    QStringList candidates;
    {
        const dao::Database library = OpenDB(p_DBFullName);
        key = GetKeyInfo(library, QStringLiteral("Key"));
        const QString base = GetFileNameNoExt(p_DBFullName);
        candidates << base + QStringLiteral("_系统换算库.KXHS") << base + QStringLiteral("_用户换算库.KXHS");
        const QString listed = GetKeyInfo(library, QStringLiteral("WithHSK"));
        const int count = GetStrItemCount(listed, QLatin1Char('|'));
        // List items count from 1.
        for (int i = 1; i <= count; ++i)
            candidates << GetStrItem(listed, QLatin1Char('|'), i);
    }
    const QString folder = GetFilePath(p_DBFullName) + QStringLiteral("换算库/");

    // Numbers run on per kind across every file of this load; kind 10 and unknown kinds stay 0.
    std::array<short, kLastKind> counters{};
    // Built apart and moved into the thread's list at the end.
    HSRuleList loaded;
    for (const QString &name : candidates) {
        // A listed name joins the folder only as one plain name, so no entry reads outside it.
        if (!IsPlainName(name)) {
            qWarning().noquote() << "conversion library name skipped:" << name;
            continue;
        }
        const QString file = folder + name;
        if (!QFileInfo(file).isFile())
            continue;
        try {
            const dao::Database hs = OpenDB(file);
            dao::Recordset rs = hs.openRecordset(
                QStringLiteral("SELECT Kind, HSName, SM FROM HS WHERE DMID=? AND DEKey=? ORDER BY Code"), {p_DMID, key});
            // A file counts whole or not at all, so a failure leaves the numbers of the others.
            std::array<short, kLastKind> fileCounters = counters;
            QList<HSRule> rules;
            for (; !rs.eof(); rs.moveNext()) {
                HSRule rule;
                rule.kind = WholeNumber<short>(Val(dao::text(rs.value(0))));
                // The range test also keeps the array index valid.
                if (rule.kind >= 0 && rule.kind < kLastKind)
                    rule.number = ++fileCounters[size_t(rule.kind)];
                rule.text = GetHSText(dao::text(rs.value(1)));
                rule.note = dao::text(rs.value(2));
                rules << rule;
            }
            // Reached only when the whole file was read.
            counters = fileCounters;
            for (const HSRule &rule : rules)
                loaded.hasKind0 = loaded.hasKind0 || rule.kind == 0;
            loaded.rules << rules;
        } catch (const std::exception &e) {
            qWarning().noquote() << "conversion library skipped:" << e.what();
            loaded.skipped << file;
        }
    }
    list = std::move(loaded);
}

} // namespace qv::view
