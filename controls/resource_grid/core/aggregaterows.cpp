/*
 * Turns a work's priced "ZC" and "SB" items into sheet rows, letting the database do the grouping
 * and summing. Each row is filled in order: the grouped values first, then the rate, then the
 * price without VAT worked out from both, and the amounts last. A price that cannot be worked out
 * becomes a note, and loading goes on.
 */
#include "aggregaterows.h"

#include "loadsupport.h"
#include "matesheet.h"

#include "dao/rowreader.h"
#include "dao/text.h"
#include "foundation/mateprice.h"
#include "foundation/numbers.h"
#include "foundation/priceerror.h"
#include "foundation/workdb.h"

namespace qv::mate {

double GetDefaultSLCoe(const dao::Database &p_dbWork, short p_workID)
{
    return GetDefaultVATRate(p_dbWork, p_workID);
}

void LoadAggregateRows(MateSheet &sheet, const dao::Database &work, short workID, LoadNotes &notes)
{
    const MateLayout &l = sheet.layout();
    const int digits = GetNoSJDigits(work, workID);
    // Fetched when the first group without a rate turns up and then reused, so the settings are
    // read at most once per load.
    std::optional<double> defaultRate;
    for (const QString &kind : {QStringLiteral("ZC"), QStringLiteral("SB")}) {
        dao::RowReader reader(work,
                           QStringLiteral("SELECT Code, Name, Unit, DJ, Sum(Items.Num) AS TotalNum, max(Items.SLCoe) AS SLCoe, "
                                          "CaleKind FROM Items WHERE ProjectKind=? AND Name<>'' AND DJ<>0 AND WorkID=? "
                                          "GROUP BY Code, Name, Unit, DJ, CaleKind"),
                           {kind, workID});
        while (reader.next()) {
            const int r = sheet.appendRow(RowKind::Aggregate);
            sheet.setText(r, Col_Code, reader.text(0));
            sheet.setText(r, Col_Name, reader.text(1));
            sheet.setText(r, Col_Unit, reader.text(2));
            sheet.setText(r, Col_Num, quantityText(numberAt(reader, 4)));
            sheet.setText(r, l.m_Col_SC, priceText(numberAt(reader, 3)));
            // Keeps the price as read, not as formatted for the cell, and a null CaleKind apart
            // from 0.
            sheet.group(r) = AggregateGroup{numberAt(reader, 3),
                                            reader.isNull(6) ? std::nullopt : std::optional<double>(numberAt(reader, 6))};
            double rate = numberAt(reader, 5);
            if (rate == -1) {
                if (!defaultRate)
                    defaultRate = GetDefaultSLCoe(work, workID);
                rate = *defaultRate;
            }
            // A zero rate leaves its cell blank, yet still enters the calculation below.
            if (rate != 0)
                sheet.setText(r, l.m_Col_SLCoe, NumberText(rate));
            int d = digits;
            try {
                // Reads the market price back from the cell, so that cell must be filled before
                // this step.
                sheet.setText(r, l.m_Col_NoSJPrice, NumberText(GetNoSJPrice(sheet.number(r, l.m_Col_SC), rate, d)));
            } catch (const PriceError &) {
                notes.add(QStringLiteral("%1 %2 的税率为 %3%, 无法计算除税价")
                              .arg(sheet.text(r, Col_Code), sheet.text(r, Col_Name), NumberText(rate)));
            }
            sheet.setText(r, l.m_Col_MateKind, kind);
            sheet.setText(r, l.m_Col_Class, kind);
            const double caleKind = numberAt(reader, 6);
            if (caleKind >= 10 && caleKind < 100)
                sheet.setText(r, l.m_Col_ZG, QStringLiteral("1"));
            sheet.CalcRowHJ(r);
        }
    }
}

} // namespace qv::mate
