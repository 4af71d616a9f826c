/*
 * Prepares the formulas of a fee list for calculation. CalcFYBase collects the variables from the
 * stored formulas into an FYBaseList and has ValueFYBase fill in the values; ApplyFYBase then
 * writes those values into the caller's rows and applies the rates. The list links the two steps,
 * so a variable found only in the caller's rows and not in the stored ones stays unreplaced.
 * GetQFClassList stands apart and only reads the fee classes of items.
 */
#include "fybase.h"

#include "storedvalue.h"

#include "fybasevalues.h"
#include "fyrate.h"
#include "worklookups.h"
#include "wffstext.h"

#include "dao/rowreader.h"
#include "dao/text.h"
#include "foundation/keyinfo.h"
#include "foundation/numbers.h"
#include "foundation/text.h"

namespace qv::fee {

void FYBaseList::add(const QString &p_Name)
{
    // Name and Value are parallel lists: both must grow together, since a position found in Name
    // is used as the index into Value.
    if (Name.contains(p_Name))
        return;
    Name.append(p_Name);
    Value.append(0);
}

bool IsFYBaseVariable(const QString &p_Operand)
{
    // A lone "$" is its own first and last character and would otherwise pass as a variable.
    if (p_Operand.size() < 2)
        return false;
    return (p_Operand.front() == QLatin1Char('$') && p_Operand.back() == QLatin1Char('$'))
           || (p_Operand.front() == QLatin1Char('<') && p_Operand.back() == QLatin1Char('>'));
}

void CollectFYBase(const QString &p_Wffs, FYBaseList &p_List)
{
    for (const QString &operand : SplitWffs(p_Wffs))
        if (IsFYBaseVariable(operand))
            p_List.add(operand);
}

FYBaseList CalcFYBase(const QString &p_DataPath, const QString &p_FLFileName, const QString &p_WorkDBFullName,
                      short p_WorkID, const QString &p_QFClass, qint32 p_NodeID, const QString &p_TableClass)
{
    Q_UNUSED(p_FLFileName);
    Q_UNUSED(p_TableClass);
    qv::dao::Database parameters = qv::OpenDB(p_DataPath + kParaFLName);
    qv::dao::Database work = qv::OpenDB(p_WorkDBFullName);

    // The default class only selects which formulas are read. ValueFYBase below gets p_QFClass as
    // passed, so "" still means the whole work there.
    const QString listClass = p_QFClass.isEmpty() ? GetDefaultQFClass(work, p_WorkID) : p_QFClass;
    FYBaseList list;
    {
        // The inner block ends the reader before the work database is closed.
        qv::dao::RowReader rows(work, QStringLiteral("SELECT Wffs FROM FY WHERE WorkID=? AND QFClass=? ORDER BY rowid"),
                            {p_WorkID, listClass});
        while (rows.next())
            CollectFYBase(rows.text(0), list);
    }
    ValueFYBase(list, parameters, work, {p_DataPath, p_WorkID, p_QFClass, p_NodeID});
    work.close();
    parameters.close();
    return list;
}

QString SubstituteFYBase(const QString &p_Wffs, const FYBaseList &p_Base)
{
    if (qv::Val(p_Wffs) != 0 || p_Base.Name.isEmpty())
        return p_Wffs;
    QString formula = p_Wffs;
    qsizetype at = 0;
    while (at < formula.size()) {
        const QChar open = formula[at];
        if (open != QLatin1Char('$') && open != QLatin1Char('<')) {
            ++at;
            continue;
        }
        const QChar close = open == QLatin1Char('$') ? QLatin1Char('$') : QLatin1Char('>');
        qsizetype end = at + 1;
        while (end < formula.size() && formula[end] != close && !IsOperator(formula[end]))
            ++end;
        const qsizetype k = end < formula.size() && formula[end] == close
                                ? p_Base.Name.indexOf(formula.mid(at, end - at + 1))
                                : -1;
        // Moving on by one character lets the closing "$" of an unknown run open the next one: in
        // "$a$b$" with only "$b$" listed, "$a$" fails at 0 and "$b$" is found at 2.
        if (k < 0) {
            ++at;
            continue;
        }
        const double value = p_Base.Value[k];
        // The leading 0 gives the minus sign a left operand: with <A> = 100 and <N> = -5,
        // "<A>-<N>" becomes "100-(0-5)".
        const QString number = value < 0 ? QLatin1String("(0") + qv::NumberText(value) + QLatin1Char(')')
                                         : qv::NumberText(value);
        formula = qv::ReplaceStr(formula, p_Base.Name[k], number);
        // The scan resumes behind the inserted number. Later occurrences of the same name are
        // already replaced, and the text before this point has been scanned.
        at += number.size();
    }
    return formula;
}

QList<int> ApplyFYBase(QList<FYCalcRow> &p_Rows, const FYBaseList &p_Base)
{
    // Variables go in first for all rows, and the rates are applied in one pass afterwards.
    for (FYCalcRow &row : p_Rows)
        row.Wffs = SubstituteFYBase(row.Wffs, p_Base);
    return ApplyFYRates(p_Rows);
}

QString GetQFClassList(const QString &p_WorkDBFullName, short p_WorkID, qint32 p_NodeID, const QString &p_TableClass)
{
    qv::dao::Database work = qv::OpenDB(p_WorkDBFullName);
    QStringList classes;
    // Of classes that differ only in letter case, the spelling met first is kept.
    auto take = [&classes](const QVariant &value) {
        const QString c = qv::dao::text(value);
        if (!c.isEmpty() && !classes.contains(c, Qt::CaseInsensitive))
            classes.append(c);
    };
    if (p_NodeID < 1) {
        qv::dao::RowReader q(work, QStringLiteral("SELECT QFClass FROM Items WHERE WorkID=? GROUP BY QFClass"), {p_WorkID});
        while (q.next())
            take(q.value(0));
    } else {
        QString sql = QStringLiteral("SELECT ID, \"Level\", QFClass FROM Items WHERE WorkID=?");
        QVariantList params{p_WorkID};
        if (!p_TableClass.isEmpty()) {
            sql += QStringLiteral(" AND TableClass=?");
            params << p_TableClass;
        }
        qv::dao::RowReader q(work, sql + QStringLiteral(" ORDER BY OCode, rowid"), params);
        bool inside = false;
        double level = 0;
        while (q.next()) {
            const double rowLevel = StoredNumber(q.value(1));
            // The subtree is found by position, so the OCode order is essential. For a node of
            // Level 2 followed by Levels 3, 4, 3, 2, the node and the next three rows are taken,
            // and the second 2 ends the walk. Rows before the node are skipped.
            if (!inside) {
                if (StoredNumber(q.value(0)) != p_NodeID)
                    continue;
                inside = true;
                level = rowLevel;
            } else if (rowLevel <= level) {
                break;
            }
            take(q.value(2));
        }
    }
    work.close();
    return classes.join(QLatin1Char('|'));
}

} // namespace qv::fee
