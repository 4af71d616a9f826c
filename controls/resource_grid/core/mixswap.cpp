/*
 * Applies a replacement method to the composition rows of one mix and writes the result into the
 * work. SwapOne passes each row through SwapMember while reading, collects the results in memory,
 * and then replaces the work's rows in one transaction.
 */
#include "mixswap.h"

#include "loadsupport.h"

#include "dao/rowreader.h"
#include "dao/transaction.h"
#include "foundation/numbers.h"
#include "foundation/wholenumber.h"

#include <vector>

namespace qv::mate {

std::pair<qint32, double> SwapMember(const SwapMethod &method, qint32 id, double quantity)
{
    // Commas around both texts make the match whole: ",12," is found in ",5,12,120," but 12 is not
    // found in a list holding only 120.
    const QString needle = QLatin1Char(',') + QString::number(id) + QLatin1Char(',');
    for (size_t j = 0; j < method.members.size(); ++j)
        if ((QLatin1Char(',') + method.members[j] + QLatin1Char(',')).contains(needle)) {
            // The product is cut to four decimals through its text: 1.05 times 0.33333 is
            // 0.3499965 and becomes 0.35. An unlisted member keeps its quantity unrounded.
            quantity = Val(FormatNumber(Val(method.coefficients[j]) * quantity, u"0.00##"));
            break;
        }
    qint32 newID = id;
    for (const QString &field : method.replacements.split(QLatin1Char(','))) {
        // Val stops at the slash, so "12/34" is compared as 12. The test uses the ID as read, so
        // replacements do not chain.
        if (WholeNumber<qint64>(Val(field)) != id)
            continue;
        const qsizetype slash = field.indexOf(QLatin1Char('/'));
        newID = WholeNumber<qint32>(Val(slash < 0 ? field : field.mid(slash + 1)));
        break;
    }
    return {newID, quantity};
}

int SwapOne(const dao::Database &work, const dao::Database &library, short workID, const QString &mateKey, qint32 mix,
            const SwapMethod &method)
{
    std::vector<std::pair<qint32, double>> rows;
    auto read = [&](const dao::Database &db, const QString &sql, const QVariantList &params) {
        dao::RowReader reader(db, sql, params);
        while (reader.next())
            rows.push_back(SwapMember(method, idAt(reader, 0), numberAt(reader, 1)));
    };
    read(work, QStringLiteral("SELECT MateID, Number FROM MS WHERE WorkID=? AND MixMateID=? AND MateKey=? ORDER BY rowid"),
         {workID, mix, mateKey});
    if (rows.empty() && library.hasTable(QStringLiteral("MS")))
        read(library, QStringLiteral("SELECT MateID, Number FROM MS WHERE MixMateID=? ORDER BY rowid"), {mix});
    // Begun after all rows are in memory, because the delete removes the very rows they came from.
    dao::Transaction unit(work);
    work.execute(QStringLiteral("DELETE FROM MS WHERE WorkID=? AND MixMateID=? AND MateKey=?"), {workID, mix, mateKey});
    for (const auto &[id, number] : rows)
        work.execute(QStringLiteral("INSERT INTO MS (MateID, Number, MixMateID, WorkID, MateKey) VALUES (?, ?, ?, ?, ?)"),
                     {id, number, mix, workID, mateKey});
    unit.commit();
    return int(rows.size());
}

} // namespace qv::mate
