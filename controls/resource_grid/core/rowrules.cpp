/*
 * Answers questions about many rows by reading the sheet: which rows a filter shows, which
 * materials count as main ones and which coefficient a row's price takes. Results go back as
 * flags, row numbers or a number, and applying them is left to the caller. Rows count from 1, and
 * the flag vectors and sort arrays keep an unused element 0 so that indexes need no shifting.
 * PickMainMaterials gathers its candidates into parallel arrays and relies on OrderArray to keep
 * values and rows together.
 */
#include "rowrules.h"

#include "matesheet.h"

#include "foundation/numbers.h"

#include <stdexcept>
#include <utility>

namespace qv::mate {

std::vector<bool> RowsOfClass(const MateSheet &sheet, const QString &classCode)
{
    const int classCol = sheet.layout().m_Col_Class;
    // An empty code sets every flag here and the loop then does nothing. Otherwise the flags start
    // false, and a code "01" shows "0102" but not "0201".
    std::vector<bool> shown(size_t(sheet.rowCount()) + 1, classCode.isEmpty());
    for (int r = 1; r <= sheet.rowCount() && !classCode.isEmpty(); ++r)
        shown[size_t(r)] = sheet.text(r, classCol).startsWith(classCode);
    return shown;
}

std::vector<bool> RowsOfKinds(const MateSheet &sheet, const QString &setup)
{
    // A setup of "10111" hides just the materials; "1" shows labour alone, as the missing
    // characters count as off.
    const auto on = [&](int position) { return Val(setup.mid(position - 1, 1)) != 0; };
    const bool labour = on(1), material = on(2), machinery = on(3), mainMaterial = on(4), equipment = on(5);
    std::vector<bool> shown(size_t(sheet.rowCount()) + 1, true);
    for (int r = 1; r <= sheet.rowCount(); ++r) {
        const QString kind = sheet.mateKind(r);
        if ((kind == QLatin1String("R") && !labour) || (kind == QLatin1String("J") && !machinery)
            || (kind.startsWith(QLatin1Char('C')) && !material) || (kind == QLatin1String("ZC") && !mainMaterial)
            || (kind == QLatin1String("SB") && !equipment))
            shown[size_t(r)] = false;
    }
    return shown;
}

void OrderArray(std::span<double> values, std::span<qint32> ids, int count)
{
    if (count < 2)
        return;
    // Element count itself is used, so a size equal to count is already too small. Negative counts
    // have returned above, before the conversion to size_t.
    if (values.size() <= size_t(count) || ids.size() <= size_t(count))
        throw std::out_of_range("OrderArray: the arrays hold fewer elements than the count asks for");
    // Equal values can still change their order through exchanges with a third: 2, 2, 1 with ids
    // a, b, c ends as 1, 2, 2 with c, b, a. Another sort could therefore pick other rows on ties.
    for (int i = 1; i < count; ++i) {
        double a = values[size_t(i)];
        for (int j = i + 1; j <= count; ++j) {
            if (values[size_t(j)] < a) {
                std::swap(values[size_t(i)], values[size_t(j)]);
                std::swap(ids[size_t(i)], ids[size_t(j)]);
                // The value now at position i is the one later elements must beat.
                a = values[size_t(i)];
            }
        }
    }
}

std::optional<MainMaterialRule> MainMaterialRuleOf(const QString &kind)
{
    if (kind == QLatin1String("ByNum"))
        return MainMaterialRule::ByNum;
    if (kind == QLatin1String("ByDJ"))
        return MainMaterialRule::ByDJ;
    if (kind == QLatin1String("ByHJ"))
        return MainMaterialRule::ByHJ;
    if (kind == QLatin1String("ByScale"))
        return MainMaterialRule::ByScale;
    return std::nullopt;
}

MainMaterialPick PickMainMaterials(const MateSheet &sheet, MainMaterialRule rule, int count, double share)
{
    const MateLayout &l = sheet.layout();
    MainMaterialPick pick;
    // The candidates from index 1: quantity, price, amount and the row.
    std::vector<double> quantity{0}, price{0}, amount{0};
    std::vector<qint32> rows{0};
    for (int r = 1; r <= sheet.rowCount(); ++r) {
        const QString kind = sheet.mateKind(r);
        if (!kind.startsWith(QLatin1Char('C')))
            continue;
        // Recorded before the mix test, so a mix that is no candidate still has its box cleared.
        pick.materials.push_back(r);
        if (kind == QLatin1String("CC") && sheet.number(r, l.m_Col_SH) == 0)
            continue;
        const double q = sheet.number(r, Col_Num), p = sheet.number(r, l.m_Col_SC);
        quantity.push_back(q);
        price.push_back(p);
        // Going through the shown text rounds the amount: 3 × 1.111 = 3.333 counts as 3.33.
        amount.push_back(Val(priceText(q * p)));
        rows.push_back(r);
    }
    const int candidates = int(rows.size()) - 1;
    if (rule == MainMaterialRule::ByScale) {
        double total = 0;
        for (int i = 1; i <= candidates; ++i)
            total += amount[size_t(i)];
        if (total == 0)
            return pick;
        // With amounts 50, 30 and 20 and a share of 30, only the first is picked, since 0.3 is not
        // above 0.3. The count plays no part in this rule.
        for (int i = 1; i <= candidates; ++i)
            if (amount[size_t(i)] / total > share / 100)
                pick.picked.push_back(rows[size_t(i)]);
        return pick;
    }
    // Only the chosen array is sorted along with the rows; the other two no longer match them
    // afterwards.
    std::vector<double> &key = rule == MainMaterialRule::ByNum ? quantity : rule == MainMaterialRule::ByDJ ? price : amount;
    OrderArray(key, rows, candidates);
    // A count above the number of candidates picks them all, and one of 0 or less picks none.
    for (int i = candidates; i >= 1 && int(pick.picked.size()) < count; --i)
        pick.picked.push_back(rows[size_t(i)]);
    return pick;
}

std::optional<double> CoefficientOf(const MateSheet &sheet, int row, const PriceCoefficients &c)
{
    const QString kind = sheet.mateKind(row);
    if (kind.isEmpty())
        return std::nullopt;
    // Equipment ("SB") has no coefficient of its own and takes the material one, as mixes do.
    const double k = kind == QLatin1String("R")    ? c.labour
                     : kind == QLatin1String("J")  ? c.machinery
                     : kind == QLatin1String("ZC") ? c.mainMaterial
                                                   : c.material;
    if (k == 0 || k == 1)
        return std::nullopt;
    return k;
}

} // namespace qv::mate
