/*
 * Keeps the resource rows as cell texts and does their arithmetic on those texts: a number is
 * parsed with Val when needed and written back formatted. An edit of a price or quantity runs
 * through CalcRowJC, which calls CalcRowHJ first, and then CalcSubTotal for the whole sheet or
 * AdjustSubTotal for the edited row's group. The subtotal routines add up the amount cells as
 * written, so the row amounts must be current before either is called. Absent columns read as
 * empty text and swallow writes, which lets the same code serve layouts with different price
 * columns.
 */
#include "matesheet.h"

#include "foundation/numbers.h"
#include "foundation/wholenumber.h"

#include <array>
#include <stdexcept>

namespace qv::mate {

namespace {

// Lives as long as the program, so the functions returning a reference to a cell's text can hand
// it out for an absent cell.
const QString kEmpty;

// A key cell as a whole number: the plain digits the load writes read directly, any other text by
// its leading number, halves to even.
qint32 wholeNumberOf(const QString &text)
{
    const QChar *p = text.constData();
    const qsizetype n = text.size();
    const qsizetype first = n > 0 && p[0] == QLatin1Char('-') ? 1 : 0;
    // Nine digits at most, since 999999999 still fits in qint32 and the loop cannot overflow.
    // Longer texts, a lone minus sign and empty text go through Val.
    if (n > first && n - first <= 9) {
        qint32 value = 0;
        qsizetype i = first;
        for (; i < n && p[i].unicode() >= '0' && p[i].unicode() <= '9'; ++i)
            value = value * 10 + qint32(p[i].unicode() - '0');
        if (i == n)
            return first ? -value : value;
    }
    return WholeNumber<qint32>(Val(text));
}

} // namespace

QString priceText(double value)
{
    return FormatNumber(value, u"0.00");
}

QString quantityText(double value)
{
    // At least two and at most four decimals: 1.5 gives "1.50", 1.23456 gives "1.2346".
    return FormatNumber(value, u"0.00##");
}

MateRow &MateSheet::at(int row)
{
    if (row < 1 || row > rowCount())
        throw std::out_of_range("MateSheet: row " + std::to_string(row) + " outside 1 to " + std::to_string(rowCount()));
    return m_rows[size_t(row - 1)];
}

const MateRow &MateSheet::at(int row) const
{
    // The cast is sound because the other overload changes nothing; it checks the range and
    // indexes.
    return const_cast<MateSheet *>(this)->at(row);
}

const QString &MateSheet::text(int row, int col) const
{
    const MateRow &r = at(row);
    // Checked against the row's own cell count, not the layout, as cells are sized once, when the
    // row is inserted.
    return col > 0 && size_t(col) < r.cells.size() ? r.cells[size_t(col)] : kEmpty;
}

void MateSheet::setText(int row, int col, const QString &text)
{
    MateRow &r = at(row);
    if (col > 0 && size_t(col) < r.cells.size())
        r.cells[size_t(col)] = text;
}

// Puts the row in as given: neither its amounts nor the subtotals are recomputed here.
void MateSheet::setRow(int row, MateRow value)
{
    at(row) = std::move(value);
}

double MateSheet::number(int row, int col) const
{
    return Val(text(row, col));
}

int MateSheet::appendRow(RowKind kind)
{
    return insertRow(rowCount() + 1, kind);
}

int MateSheet::insertRow(int at, RowKind kind)
{
    // One past the last row is allowed, which is how appendRow adds at the end.
    if (at < 1 || at > rowCount() + 1)
        throw std::out_of_range("MateSheet: cannot insert at row " + std::to_string(at));
    MateRow r;
    r.kind = kind;
    r.cells.resize(size_t(m_layout.cols()));
    m_rows.insert(m_rows.begin() + (at - 1), std::move(r));
    return at;
}

void MateSheet::removeRow(int row)
{
    // Called only for its range check, so that erase never gets an invalid iterator.
    at(row);
    m_rows.erase(m_rows.begin() + (row - 1));
}

qint32 MateSheet::mateID(int row) const
{
    return wholeNumberOf(text(row, m_layout.m_Col_MateID));
}

qint32 MateSheet::analysisID(int row) const
{
    return wholeNumberOf(text(row, m_layout.m_Col_ID));
}

void MateSheet::CalcRowHJ(int row)
{
    const double q = number(row, Col_Num);
    if (!m_showHJCol)
        return;
    const int pairs[3][2] = {{m_layout.m_Col_DE, m_layout.m_Col_HJ_DE},
                             {m_layout.m_Col_DQ, m_layout.m_Col_HJ_DQ},
                             {m_layout.m_Col_SC, m_layout.m_Col_HJ_SC}};
    for (const auto &[price, amount] : pairs) {
        if (amount <= 0)
            continue;
        // A price column missing from the layout reads as 0, so its amount cell is emptied.
        const double v = q * number(row, price);
        // A zero amount empties the cell, so no earlier amount stays behind in the subtotals.
        setText(row, amount, v != 0 ? priceText(v) : QString());
    }
}

void MateSheet::CalcRowJC(int row)
{
    CalcRowHJ(row);
    const MateLayout &l = m_layout;
    const double q = number(row, Col_Num);
    const double market = number(row, l.m_Col_SC);
    double d = 0;
    bool none = false;
    if (l.m_Col_JS > 0) {
        const double settlement = number(row, l.m_Col_JS);
        // A settlement price of 0 means none entered; without this test a market price of 10 would
        // show a difference of -10.
        none = settlement == 0 || market == settlement;
        d = settlement - market;
    } else {
        const double reference = number(row, l.m_Col_DQ > 0 ? l.m_Col_DQ : l.m_Col_DE);
        none = market == reference;
        d = market - reference;
    }
    setText(row, l.m_Col_JC, none ? QString() : priceText(d));
    // Uses the unrounded difference: 0.004 per unit shows as "0.00", yet a quantity of 1000 gives
    // "4.00".
    setText(row, l.m_Col_JCHJ, none ? QString() : priceText(d * q));
}

int MateSheet::subtotalGroup(const MateRow &row) const
{
    if (row.kind != RowKind::Resource && row.kind != RowKind::Aggregate)
        return -1;
    const auto cell = [&](int c) -> const QString & {
        return c > 0 && size_t(c) < row.cells.size() ? row.cells[size_t(c)] : kEmpty;
    };
    const QString &kind = cell(m_layout.m_Col_MateKind);
    if (kind == QLatin1String("R"))
        return 0;
    if (kind == QLatin1String("J"))
        return 2;
    if (kind == QLatin1String("CC") && Val(cell(m_layout.m_Col_SH)) == 0)
        return -1; // a mix whose ready-mix box is clear adds nothing
    // Every other kind counts as material, an empty one included, as does a mix whose box is set.
    return 1;
}

std::array<int, 4> MateSheet::subtotalColumns() const
{
    // The order matters: setSubtotal treats index 0 as the difference amount, and both subtotal
    // routines index their sums by it.
    return {m_layout.m_Col_JCHJ, m_layout.m_Col_HJ_DE, m_layout.m_Col_HJ_DQ, m_layout.m_Col_HJ_SC};
}

void MateSheet::setSubtotal(int row, size_t column, double sum)
{
    // Sums of amounts in cents: FP noise next to 0 is 0.
    sum = RoundHalfEven(sum, 2);
    const int c = subtotalColumns()[column];
    // The difference subtotal goes blank at zero, while the amount subtotals show "0.00". The
    // rounding above makes the test reliable, as 0.1 + 0.2 - 0.3 is not exactly 0 in doubles.
    if (column == 0)
        setText(row, c, sum == 0 ? QString() : priceText(sum));
    else if (c > 0)
        setText(row, c, priceText(sum));
}

void MateSheet::CalcSubTotal()
{
    const std::array<int, 4> columns = subtotalColumns();
    // Labour, materials, machinery; per group the sums of the four columns.
    double sums[3][4] = {};
    for (int r = 1; r <= rowCount(); ++r) {
        const MateRow &row = m_rows[size_t(r - 1)];
        switch (row.kind) {
        case RowKind::GroupHeader:
            // Only a header clears the sums; a subtotal row leaves them running, so the three
            // subtotal rows can follow each other in any order. Without headers the whole sheet is
            // one group.
            for (auto &group : sums)
                for (double &s : group)
                    s = 0;
            break;
        case RowKind::Resource:
        case RowKind::Aggregate:
            if (const int group = subtotalGroup(row); group >= 0)
                for (size_t i = 0; i < columns.size(); ++i)
                    sums[group][i] += number(r, columns[i]);
            break;
        default: {
            const int group = row.kind == RowKind::SubtotalLabour ? 0 : row.kind == RowKind::SubtotalMaterial ? 1 : 2;
            for (size_t i = 0; i < columns.size(); ++i)
                setSubtotal(r, i, sums[group][i]);
            break;
        }
        }
    }
}

// Expects `before` to be a copy taken ahead of the edit, the row's amounts already recomputed, and
// the subtotals correct up to that edit, since it corrects their present texts instead of summing
// again.
void MateSheet::AdjustSubTotal(int row, const MateRow &before)
{
    const MateRow &now = at(row);
    // The subtotal rows closing the row's group: those after it before the next group header.
    int closing[3] = {};
    for (int r = row + 1; r <= rowCount() && m_rows[size_t(r - 1)].kind != RowKind::GroupHeader; ++r) {
        const RowKind k = m_rows[size_t(r - 1)].kind;
        const int group = k == RowKind::SubtotalLabour ? 0 : k == RowKind::SubtotalMaterial ? 1 : k == RowKind::SubtotalMachinery ? 2 : -1;
        if (group >= 0 && closing[group] == 0)
            closing[group] = r;
    }
    const std::array<int, 4> columns = subtotalColumns();
    const auto value = [](const MateRow &r, int c) {
        return c > 0 && size_t(c) < r.cells.size() ? Val(r.cells[size_t(c)]) : 0.0;
    };
    // Old and new amounts are booked separately because an edit can move the row to another group:
    // a row going from "R" with 10.00 to "J" with 12.00 takes 10 off labour and adds 12 to
    // machinery. Ticking a mix's box only adds.
    double delta[3][4] = {};
    if (const int g = subtotalGroup(before); g >= 0)
        for (size_t i = 0; i < columns.size(); ++i)
            delta[g][i] -= value(before, columns[i]);
    if (const int g = subtotalGroup(now); g >= 0)
        for (size_t i = 0; i < columns.size(); ++i)
            delta[g][i] += value(now, columns[i]);
    for (int g = 0; g < 3; ++g)
        if (closing[g] > 0)
            for (size_t i = 0; i < columns.size(); ++i)
                if (delta[g][i] != 0)
                    setSubtotal(closing[g], i, number(closing[g], columns[i]) + delta[g][i]);
}

bool MateSheet::sameResource(const MateRow &a, const MateRow &b) const
{
    const auto cell = [](const MateRow &r, int c) -> const QString & {
        return c > 0 && size_t(c) < r.cells.size() ? r.cells[size_t(c)] : kEmpty;
    };
    const MateLayout &l = m_layout;
    // Rows without a code never match. Testing one side is enough, as the loop compares the codes
    // too.
    if (cell(a, Col_Code).isEmpty())
        return false;
    for (int c : {l.m_Col_DEKey, l.m_Col_MateKey, l.m_Col_MateKind, int(Col_Unit), int(Col_Name), int(Col_Code)})
        if (cell(a, c) != cell(b, c))
            return false;
    return true;
}

MateSheet::Merged MateSheet::ReSumNum()
{
    Merged m;
    if (m_rows.size() < 2 || m_layout.cols() <= Col_Num) {
        // Nothing can merge, so each row maps to itself and callers can still use keptFrom.
        for (int r = 1; r <= rowCount(); ++r)
            m.keptFrom.push_back(r);
        return m;
    }
    // A quantity is a number when all of it reads as one.
    const auto isNumber = [](const QString &text) {
        // Stricter than Val, which would take 12 from "12a" and lose the rest in a merge.
        bool ok = text.trimmed().isEmpty();
        if (!ok)
            text.trimmed().toDouble(&ok);
        return ok;
    };
    const int realNum = m_layout.m_Col_RealNum;
    std::vector<MateRow> kept;
    kept.reserve(m_rows.size());
    m.keptFrom.reserve(m_rows.size());
    for (size_t i = 0; i < m_rows.size(); ++i) {
        MateRow &row = m_rows[i];
        // Compares with the last kept row only, so equal rows merge when they are adjacent: A, A,
        // B becomes A, B, but A, B, A stays as it is.
        if (!kept.empty() && sameResource(kept.back(), row)) {
            MateRow &first = kept.back();
            const bool firstNumber = isNumber(first.cells[Col_Num]), rowNumber = isNumber(row.cells[Col_Num]);
            if (firstNumber && rowNumber) {
                // kept.size() is the 1-based number of the row taking others in. A run of three
                // merges into it twice, and the test records it once: quantities 1, 2, 3 give
                // "6.00" and a single entry.
                if (m.into.empty() || m.into.back() != int(kept.size()))
                    m.into.push_back(int(kept.size()));
                first.cells[Col_Num] = quantityText(Val(first.cells[Col_Num]) + Val(row.cells[Col_Num]));
                if (realNum > 0 && size_t(realNum) < first.cells.size()) {
                    const double sum = Val(first.cells[size_t(realNum)]) + Val(row.cells[size_t(realNum)]);
                    // Two empty actual quantities leave the cell empty instead of writing "0.00".
                    if (sum != 0)
                        first.cells[size_t(realNum)] = quantityText(sum);
                }
                continue;
            }
            // The kept row's number before the merge, matching the numbering of notNumbers. With
            // quantities 1, "x", 2 on equal rows, all three stay and row 2 is listed once, though
            // it blocks both its neighbours.
            const int firstBefore = m.keptFrom.back();
            if (!firstNumber && (m.notNumbers.empty() || m.notNumbers.back() != firstBefore))
                m.notNumbers.push_back(firstBefore);
            if (!rowNumber)
                m.notNumbers.push_back(int(i) + 1);
        }
        kept.push_back(std::move(row));
        m.keptFrom.push_back(int(i) + 1);
    }
    m_rows = std::move(kept);
    return m;
}

} // namespace qv::mate
