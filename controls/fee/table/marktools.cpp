// The rate-mark boxes of the tool bar, the marks they store for the fee list, and the rates the
// rate standard gives under them.
#include "fytableprivate.h"

#include "markrates.h"

#include "fyrate.h"
#include "storedvalue.h"

#include "bar/bar.h"
#include "dao/recordset.h"
#include "dao/rowreader.h"
#include "dao/text.h"
#include "dao/transaction.h"
#include "foundation/numbers.h"
#include "foundation/text.h"
#include "grid/grid.h"

#include <QHash>
#include <QSet>

namespace qv::fytable {

namespace {

const QString kMain = QStringLiteral("Main");
constexpr int kMarkBoxWidth = 1200; // twips

// Turns a 1-based mark position into the tool name, so the mark at m_MarkKeys[0] has the box "A1".
// addMarkBox creates boxes under this name and SaveFYMark finds them again by it, so both must
// count from 1.
QString markBoxName(int p_Index) { return QStringLiteral("A%1").arg(p_Index); }

} // namespace

// The rates returned follow the marks stored in the work database for m_CurQFClass, not a box
// choice that SaveFYMark has yet to write.
std::unique_ptr<MarkRates> FYTablePrivate::openMarkRates(const qv::dao::Database &p_Work) const
{
    auto rates = std::make_unique<MarkRates>(m_FLFullName);
    rates->readChosenMarks(p_Work, m_WorkID, m_CurQFClass);
    return rates;
}

// Rebuilds the mark boxes from the rate keys stored for the list. Column numbers come before the
// grid layout, and the boxes must exist before their choices can be saved.
void FYTablePrivate::LoadMarkTools(const QString &p_QFClass, const qv::dao::Database &p_Work, MarkRates &p_Rates)
{
    SetColNumbers();
    InitFYGrid();
    m_Filling = true;
    // Clears m_Filling on every way out, also when a database read below throws.
    struct Reset
    {
        bool &flag;
        ~Reset() { flag = false; }
    } reset{m_Filling};

    // The marks the rate keys of the list depend on, each once, in the order found.
    {
        qv::dao::RowReader rows(p_Work,
                                QStringLiteral("SELECT FL FROM FY WHERE QFClass=? AND WorkID=? AND NodeID=? ORDER BY rowid"),
                                {p_QFClass, m_WorkID, m_FYNodeID});
        // Spares a second marksOf lookup for a repeated rate key. Different keys can still share a
        // mark, hence the separate test on m_MarkKeys.
        QSet<QString> seen;
        while (rows.next()) {
            const QString fl = rows.text(0);
            if (fl.isEmpty() || seen.contains(fl))
                continue;
            seen.insert(fl);
            for (const QString &mark : p_Rates.marksOf(fl))
                if (!m_MarkKeys.contains(mark))
                    m_MarkKeys.append(mark);
        }
    }

    addMarkBoxes(p_Work, p_Rates, kMarkBoxWidth);
    // A mark without a stored choice has just been given its first entry. Saving makes that
    // default a real row, and the marks are then read again so that p_Rates works with what the
    // boxes show.
    SaveFYMark(p_Work);
    p_Rates.readChosenMarks(p_Work, m_WorkID, m_CurQFClass);
    bar->recalcLayout();
}

QHash<QString, QString> FYTablePrivate::storedMarkChoices(const qv::dao::Database &p_Work) const
{
    QHash<QString, QString> stored;
    qv::dao::RowReader choices(p_Work,
                               QStringLiteral("SELECT MarkKey, \"Value\" FROM FY_Mark WHERE WorkID=? AND QFClass=? "
                                              "ORDER BY rowid"),
                               {m_WorkID, m_CurQFClass});
    while (choices.next()) {
        // The first row of a key wins, and the folded key lets addMarkBoxes find it whatever the
        // case of its letters.
        const QString key = qv::fee::NoCaseKey(choices.text(0));
        if (!choices.isNull(0) && !stored.contains(key))
            stored.insert(key, choices.text(1));
    }
    return stored;
}

void FYTablePrivate::addMarkBoxes(const qv::dao::Database &p_Work, MarkRates &p_Rates, int p_Width)
{
    removeRateTools();
    const QHash<QString, QString> stored = storedMarkChoices(p_Work);
    // Carried from box to box, so with p_Width 0 a box is sized by the widest entry met so far,
    // not just by its own.
    int widest = 0;
    for (int i = 1; i <= markCount(); ++i) {
        const QString key = m_MarkKeys[i - 1];
        // A mark the standard does not define keeps its place in the list but gets no box.
        if (const std::optional<MarkDefinition> mark = p_Rates.mark(key))
            addMarkBox(i, mark->shortName, mark->withItem, stored.value(qv::fee::NoCaseKey(key)), p_Width, widest);
    }
}

void FYTablePrivate::addMarkBox(int p_Index, const QString &p_ShortName, const QString &p_WithItem, const QString &p_Choice,
                                int p_Width, int &p_Widest)
{
    qv::bar::Tool &box = bar->band(kMain).addTool(markBoxName(p_Index), qv::bar::Tool::Kind::Combo, p_ShortName);
    box.setId(100 + p_Index);
    const QChar sep(QLatin1Char('|'));
    const int n = qv::GetStrItemCount(p_WithItem, sep);
    // Without a matching entry the first one is chosen. Items count from 1 and list indexes from
    // 0: in "a|b|c" the choice "c" is found at e = 3 and gives index 2.
    int chosen = 0;
    for (int e = 1; e <= n; ++e) {
        const QString entry = qv::GetStrItem(p_WithItem, sep, e);
        box.addEntry(entry);
        if (entry == p_Choice)
            chosen = e - 1;
        p_Widest = std::max(p_Widest, GetTextWidth(entry));
    }
    // Converts twips to pixels at 15 twips each: 1200 becomes 80.
    box.setWidth((p_Width > 0 ? p_Width : GetComboWidth(p_Widest)) / 15);
    if (n > 0)
        box.setListIndex(chosen);
}

// Stores the choices of all boxes in one transaction, committed after the last of them.
void FYTablePrivate::SaveFYMark(const qv::dao::Database &p_Work)
{
    qv::dao::Transaction writes(p_Work);
    const qv::bar::Band &main = bar->band(kMain);
    for (int i = 1; i <= markCount(); ++i) {
        // A mark without a box or without a selection keeps whatever row it has.
        const qv::bar::Tool *box = main.findTool(markBoxName(i));
        if (!box || box->listIndex() < 0)
            continue;
        const QString key = m_MarkKeys[i - 1];
        const QString value = box->text();
        const qv::dao::Recordset rows = p_Work.openRecordset(
            QStringLiteral("SELECT rowid, MarkKey, QFClass, \"Value\" FROM FY_Mark WHERE WorkID=? AND MarkKey=? AND QFClass=? "
                           "ORDER BY rowid LIMIT 1"),
            {m_WorkID, key, m_CurQFClass});
        // The Null test counts when the choice is empty text, which a Null value could otherwise
        // pass for.
        if (rows.eof())
            p_Work.execute(QStringLiteral("INSERT INTO FY_Mark (WorkID, MarkKey, QFClass, \"Value\") VALUES (?, ?, ?, ?)"),
                           {m_WorkID, key, m_CurQFClass, value});
        // A row that holds the choice as it stands already is left as it is.
        else if (qv::dao::text(rows.value(1)) != key || qv::dao::text(rows.value(2)) != m_CurQFClass
                 || qv::dao::text(rows.value(3)) != value || rows.value(3).isNull())
            p_Work.execute(QStringLiteral("UPDATE FY_Mark SET WorkID=?, MarkKey=?, QFClass=?, \"Value\"=? WHERE rowid=?"),
                           {m_WorkID, key, m_CurQFClass, value, rows.value(0)});
    }
    writes.commit();
}

// Multiplies the rate by m_Coe before formatting: "2.5" with a coefficient of 2 is formatted from
// 5 and gets a percent sign. A product of 0, as from a rate without a match, shows as an empty
// cell.
QString FYTablePrivate::shownMarkRate(const QString &p_Value) const
{
    const double product = qv::Val(p_Value) * m_Coe;
    if (product == 0)
        return QString();
    return qv::fee::FormatFL(qv::NumberText(product), 3, false) + QLatin1Char('%');
}

void FYTablePrivate::ApplyMarkFL(MarkRates &p_Rates)
{
    // Outside class mode 2 every row is refreshed, and the empty class lets a value row of
    // whatever project class match. Keys that are empty or end in "%" are not looked up, and their
    // cells stay as they are.
    if (m_ClassMode != 2) {
        for (int r = 1; r <= lastRow(); ++r) {
            const QString stored = F->textMatrix(r, m_Col.flKey);
            if (stored.isEmpty() || stored.endsWith(QLatin1Char('%')))
                continue;
            F->setTextMatrix(r, m_Col.fl, shownMarkRate(p_Rates.rate(stored, QString())));
        }
        return;
    }
    const int r = F->row();
    if (r < 1)
        return;
    const QString key = F->textMatrix(r, m_Col.flKey);
    // With node 0 the current row gets a value in each rate column. Column 0 in that list stands
    // for m_Col.fl, but columnClass still receives the 0.
    if (m_NodeID == 0) {
        for (int c : rateColumns())
            F->setTextMatrix(r, c == 0 ? m_Col.fl : c, shownMarkRate(p_Rates.rate(key, columnClass(c))));
        return;
    }
    const QString nodeClass = GetNodeFLClass();
    // Must stop here, because rate() takes an empty class as no restriction and would return a
    // value of some other class.
    if (nodeClass.isEmpty())
        return;
    F->setTextMatrix(r, m_Col.fl, shownMarkRate(p_Rates.rate(key, nodeClass)));
}

} // namespace qv::fytable
