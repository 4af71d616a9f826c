/*
 * Does the matching work of a price import without any dialog. ScanSheetPrices() reduces a sheet
 * to one priced item per code and records what it passed over, PairSheetPrices() joins the items
 * to grid rows by trimmed code, and RowsToPrice() maps the kept prices back to rows by resource.
 * Nothing is written to the grid.
 */
#include "sheetprices.h"

#include "mateerror.h"
#include "matesheet.h"

#include "foundation/numbers.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>

namespace qv::mate {

namespace {

// The row from which the scan goes on only while the name cell is not empty.
constexpr int kScanRows = 1500;

// A resource is identified by its ID together with its MateKey, so equal IDs under different keys
// stay apart.
struct ResourceKey
{
    qint32 mateID;
    QString mateKey;
    bool operator==(const ResourceKey &) const = default;
};

// Hashes the same fields that operator== compares, as QHash requires; a field added to one belongs
// in the other.
size_t qHash(const ResourceKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.mateID, key.mateKey);
}

// A price as the sheet shows it: thousands grouped with "," ("4,185.00", as a sheet saved as
// shown writes a formatted number) is the whole number; else the leading number of the text.
double priceValue(const QString &p_Text)
{
    // Each comma must be followed by exactly three digits: "-1,234,567.5" matches and becomes
    // -1234567.5, while "12,34" does not and goes to Val() unchanged.
    static const QRegularExpression grouped(QStringLiteral("^\\s*[-+]?\\d{1,3}(,\\d{3})+(\\.\\d*)?\\s*$"));
    if (p_Text.contains(QLatin1Char(',')) && grouped.match(p_Text).hasMatch())
        return Val(QString(p_Text).remove(QLatin1Char(',')));
    return Val(p_Text);
}

} // namespace

// Turns the user's column letters into a number, "B" into 2. 0 stands for a field without a
// column; text that is no column throws, naming the field.
int SheetColumnNumber(const QString &p_Field, const QString &p_Text)
{
    const QString text = p_Text.trimmed();
    if (text.isEmpty() || text == QStringLiteral("无"))
        return 0;
    const int column = sheet::columnNumber(text);
    if (column == 0)
        throw MateTableError(QStringLiteral("“%1”对应的列“%2”不是Excel的列, 请填写列字母 (如 A、B、AA) 或选择“无”。")
                                 .arg(p_Field, p_Text));
    return column;
}

SheetPriceScan ScanSheetPrices(const sheet::Sheet &p_Sheet, const SheetPriceColumns &p_Columns)
{
    const int code = SheetColumnNumber(QStringLiteral("材料编号"), p_Columns.code);
    const int name = SheetColumnNumber(QStringLiteral("材料名称"), p_Columns.name);
    const int unit = SheetColumnNumber(QStringLiteral("单位"), p_Columns.unit);
    const int price = SheetColumnNumber(QStringLiteral("单价"), p_Columns.price);
    if (code == 0)
        throw MateTableError(QStringLiteral("未指定“材料编号”对应的列, 无法与工料机对应。"));
    if (price == 0)
        throw MateTableError(QStringLiteral("未指定“单价”对应的列, 无法导入价格。"));
    // An unmapped name or unit column reads as empty text.
    auto cell = [&](int row, int col) { return col ? p_Sheet.cell(row, col) : QString(); };

    SheetPriceScan scan;
    QHash<QString, int> firstRowOf;
    const int last = p_Sheet.lastRow();
    int r = 1;
    // Rows 1 to 1499 are read whatever their name; from 1500 on the first empty name ends the
    // scan. Without a name column it therefore ends at 1500 at the latest.
    for (; r <= last && (r < kScanRows || !cell(r, name).isEmpty()); ++r) {
        QString c = cell(r, code).trimmed();
        if (c.isEmpty())
            continue;
        // Compares with priced rows alone. If row 5 has a code without a price and row 8 has it
        // with one, row 8 becomes the item and is no duplicate.
        const auto seen = firstRowOf.constFind(c);
        if (seen != firstRowOf.constEnd()) {
            scan.duplicates.push_back({std::move(c), *seen, r});
            continue;
        }
        const QString priceText = cell(r, price);
        if (priceText.trimmed().isEmpty()) {
            scan.unpriced.push_back({std::move(c), r});
            continue;
        }
        // The code is copied into the hash before the next statement moves it away.
        firstRowOf.insert(c, r);
        scan.items.push_back({r, std::move(c), cell(r, name), cell(r, unit), priceValue(priceText)});
    }
    // If an empty name stops the scan at 1600 of 2000 rows, codes in 1600 to 2000 are counted;
    // after a full scan this is last + 1 and none are.
    scan.stopRow = r;
    for (; r <= last; ++r)
        if (!cell(r, code).trimmed().isEmpty())
            ++scan.unreadCodeRows;
    return scan;
}

std::vector<SheetPricePair> PairSheetPrices(const SheetPriceScan &p_Scan, const MateSheet &p_Grid)
{
    // A code may stand on several grid rows, and each gets its own pair. Rows with ID 0 or a blank
    // code are left out.
    QHash<QString, std::vector<int>> rowsOfCode;
    rowsOfCode.reserve(p_Grid.rowCount());
    for (int g = 1; g <= p_Grid.rowCount(); ++g)
        if (p_Grid.kind(g) == RowKind::Resource && p_Grid.mateID(g) != 0)
            if (const QString code = p_Grid.text(g, Col_Code).trimmed(); !code.isEmpty())
                rowsOfCode[code].push_back(g);

    std::vector<SheetPricePair> pairs;
    // Pairs follow the sheet's order, and within one item the grid's.
    for (size_t i = 0; i < p_Scan.items.size(); ++i) {
        const auto rows = rowsOfCode.constFind(p_Scan.items[i].code);
        if (rows == rowsOfCode.constEnd())
            continue;
        for (const int g : *rows)
            pairs.push_back({i, g});
    }
    return pairs;
}

std::vector<RowPrice> RowsToPrice(const MateSheet &p_Grid, const std::vector<KeptPrice> &p_Kept)
{
    QHash<ResourceKey, double> priceOf;
    priceOf.reserve(qsizetype(p_Kept.size()));
    // insert() replaces, so of several prices kept for one resource the last wins.
    for (const KeptPrice &k : p_Kept)
        priceOf.insert({k.mateID, k.mateKey}, k.price);

    std::vector<RowPrice> rows;
    const int keyCol = p_Grid.layout().m_Col_MateKey;
    // Every row of a kept resource is priced: if rows 3 and 9 hold the same ID and key, keeping
    // the pair of row 3 alone prices both.
    for (int g = 1; g <= p_Grid.rowCount(); ++g) {
        if (p_Grid.kind(g) != RowKind::Resource)
            continue;
        const qint32 id = p_Grid.mateID(g);
        if (id == 0)
            continue;
        const auto p = priceOf.constFind({id, p_Grid.text(g, keyCol)});
        if (p != priceOf.constEnd())
            rows.push_back({g, *p});
    }
    return rows;
}

} // namespace qv::mate
