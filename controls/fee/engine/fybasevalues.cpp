/*
 * Works out a number for each entry of a fee-base list while keeping database reads few. A first
 * pass settles which entries are price differences and gathers the alias names of the rest; a
 * second resolves aliases, values work references at once and queues key sets for what is left.
 * The queued sets and the corrections of the price differences are then summed. Results return to
 * their entries by position, so keySets and componentEntries, like differences and
 * differenceEntries, must grow in step.
 */
#include "fybasevalues.h"

#include "costcomponents.h"
#include "pricedifference.h"
#include "worklookups.h"

#include "dao/rowreader.h"
#include "dao/text.h"
#include "foundation/numbers.h"
#include "foundation/wholenumber.h"

#include <QHash>

namespace qv::fee {

namespace {

// The project-information code that holds a change-order work's amount.
const QString kWorkAmountCode = QStringLiteral("M_FH_Price");

// The first LinkName of each name, looked up in one query; a Null LinkName reads as "".
QHash<QString, QString> readAliases(const qv::dao::Database &parameters, const QStringList &names)
{
    QHash<QString, QString> links;
    // With no names the VALUES list would be empty, which is not valid SQL.
    if (names.isEmpty())
        return links;
    QStringList rows;
    QVariantList params;
    for (qsizetype n = 0; n < names.size(); ++n) {
        rows << QStringLiteral("(?, ?)");
        // n travels through the query, so each result is stored under the caller's own text for
        // the name.
        params << qlonglong(n) << names[n];
    }
    qv::dao::RowReader q(parameters,
                     QStringLiteral("WITH k(n, Name) AS (VALUES %1) SELECT k.n, b.LinkName FROM k "
                                    "JOIN BaseLink b ON b.Name=k.Name ORDER BY k.n, b.rowid")
                         .arg(rows.join(QLatin1Char(','))),
                     params);
    while (q.next()) {
        const QString &name = names[q.value(0).toLongLong()];
        if (!links.contains(name))
            links.insert(name, q.text(1));
    }
    return links;
}

bool isAngled(const QString &entry)
{
    return entry.startsWith(QLatin1Char('<')) && entry.endsWith(QLatin1Char('>'));
}

// The name rule 1 looks up for an entry written "<" ... ">".
QString aliasLookupName(const QString &entry)
{
    // For example "<A!>" loses "!>" and gets ">" back, giving "<A>".
    return entry.endsWith(QLatin1String("!>")) ? entry.chopped(2) + QLatin1Char('>') : entry;
}

double workReferenceValue(const qv::dao::Database &work, const QString &name)
{
    // For "<[12]>" the text handed to Val is "12]>", of which the leading number counts.
    const short workID = qv::WholeNumber<short>(qv::Val(QStringView(name).mid(2)));
    const double amount = qv::Val(GetWorkInfoText(work, workID, kWorkAmountCode));
    // An amount of 0 is not told apart from a missing one: both fall back to the total price.
    return amount != 0 ? amount : GetWorkTotalPrice(work, workID);
}

// The Items_Price keys of a working name: X "$" and X "_CS$" for X "!$", else the name itself.
QStringList componentKeys(const QString &name)
{
    if (!name.endsWith(QLatin1String("!$")))
        return {name};
    // "A!$" has the stem "A" and so gives "A$" and "A_CS$".
    const QString stem = name.chopped(2);
    return {stem + QLatin1Char('$'), stem + QStringLiteral("_CS$")};
}

} // namespace

QString PriceDifferenceName(const QString &p_Entry)
{
    static const QHash<QString, QString> translated{
        {QStringLiteral("<Rc>"), QStringLiteral("$JC_R_S_Q$")},  {QStringLiteral("<Cc>"), QStringLiteral("$JC_C_S_Q$")},
        {QStringLiteral("<Jc>"), QStringLiteral("$JC_J_S_Q$")},  {QStringLiteral("<Rc1>"), QStringLiteral("$JC_R_S_D$")},
        {QStringLiteral("<Cc1>"), QStringLiteral("$JC_C_S_D$")}, {QStringLiteral("<Jc1>"), QStringLiteral("$JC_J_S_D$")},
        {QStringLiteral("<Rc2>"), QStringLiteral("$JC_R_Q_D$")}, {QStringLiteral("<Cc2>"), QStringLiteral("$JC_C_Q_D$")},
        {QStringLiteral("<Jc2>"), QStringLiteral("$JC_J_Q_D$")},
    };
    if (p_Entry.startsWith(QLatin1String("$JC")))
        return p_Entry.size() == 10 ? p_Entry : QString();
    // "<Rc9>" is not in the table and comes back unchanged, so it skips the alias lookup; being 5
    // characters long instead of 10, it later totals 0.
    if (p_Entry.startsWith(QLatin1String("<Rc")) || p_Entry.startsWith(QLatin1String("<Cc"))
        || p_Entry.startsWith(QLatin1String("<Jc")))
        return translated.value(p_Entry, p_Entry);
    return QString();
}

void ValueFYBase(FYBaseList &p_List, const qv::dao::Database &p_Parameters, const qv::dao::Database &p_Work,
                 const FYBaseScope &p_Scope)
{
    const int n = p_List.Count();
    p_List.Value = QList<double>(n, 0.0);

    // Rule 4 decides the entries it takes; rules 1 to 3 would be replaced there, so they are
    // not read for them.
    QStringList differences;
    QList<int> differenceEntries;
    QStringList aliasNames;
    for (int i = 0; i < n; ++i) {
        const QString jc = PriceDifferenceName(p_List.Name[i]);
        // This test has to come before isAngled, since "<Rc>" is angled too and would otherwise be
        // looked up as an alias.
        if (!jc.isEmpty()) {
            differences << jc;
            differenceEntries << i;
        } else if (isAngled(p_List.Name[i])) {
            aliasNames << aliasLookupName(p_List.Name[i]);
        }
    }
    aliasNames.removeDuplicates();
    const QHash<QString, QString> aliases = readAliases(p_Parameters, aliasNames);

    QList<QStringList> keySets;
    QList<int> componentEntries;
    for (int i = 0; i < n; ++i) {
        const QString &entry = p_List.Name[i];
        if (differenceEntries.contains(i))
            continue;
        QString name = entry;
        if (isAngled(entry)) {
            const QString lookup = aliasLookupName(entry);
            const auto link = aliases.constFind(lookup);
            if (link != aliases.cend() && link->isEmpty())
                continue; // an alias to nothing is worth 0
            // Without a row "<[3]!>" becomes "<[3]>", which can still be a work reference below.
            // With the link "A$", "<X!>" becomes "A!$", which componentKeys splits into two keys.
            if (link == aliases.cend())
                name = lookup;
            else
                name = entry.endsWith(QLatin1String("!>")) ? link->chopped(1) + QStringLiteral("!$") : *link;
        }
        // Checked on the resolved name, so an alias may lead to a work reference; for any other
        // node the same name is summed as an ordinary component key.
        if (p_Scope.nodeID == 0 && name.startsWith(QLatin1String("<[")) && name.endsWith(QLatin1String("]>"))) {
            p_List.Value[i] = workReferenceValue(p_Work, name);
            continue;
        }
        keySets << componentKeys(name);
        componentEntries << i;
    }

    // The price differences' corrections are components too: over the same items (any node
    // but a negative one) they are summed in the same read.
    const PriceDifferencePlan differencePlan(p_Work, p_Scope.workID, p_Scope.qfClass, differences);
    const CostScope scope = p_Scope.nodeID == 0 ? CostScope::work(p_Scope.workID, p_Scope.qfClass)
                                                : CostScope::item(p_Scope.nodeID);
    const qsizetype ownSets = keySets.size();
    QList<ComponentSum> corrections;
    QList<ComponentSum> sums;
    if (p_Scope.nodeID >= 0) {
        // The list's own sets go first: with 3 of them and one ten-character price difference,
        // sums holds 3 + 4 results and corrections takes the last 4, in the order totals() reads
        // them.
        sums = SumComponents(p_Work, scope, keySets + differencePlan.correctionKeySets());
        corrections = sums.mid(ownSets);
    } else {
        // A negative node's corrections have a scope of their own, so the two lists cannot share a
        // read.
        sums = SumComponents(p_Work, scope, keySets);
        corrections = SumComponents(p_Work, CorrectionScope(p_Scope.workID, p_Scope.nodeID, p_Scope.qfClass),
                                    differencePlan.correctionKeySets());
    }
    for (qsizetype k = 0; k < componentEntries.size(); ++k)
        p_List.Value[componentEntries[k]] = sums[k].total;

    const QList<double> totals = differencePlan.totals(p_Scope.dataPath, p_Scope.nodeID, corrections);
    for (qsizetype k = 0; k < differenceEntries.size(); ++k)
        p_List.Value[differenceEntries[k]] = totals[k];
}

} // namespace qv::fee
