/*
 * Stores and reads resource prices in a work database's MatePrice table, keyed by price kind, and
 * turns to library price files where the work holds no price of its own. A save finds the row,
 * writes it, copies the price to MateInfo if the kind has a column there and marks the analysis
 * stale where the kind calls for it, all within one transaction. The saves that take a file name
 * open the database and pass on to those taking an open one. Lookups choose their source by the
 * sign of the resource ID and by the price kind.
 */
#include "foundation/mateprice.h"

#include "dao/recordset.h"
#include "dao/rowreader.h"
#include "dao/text.h"
#include "dao/transaction.h"
#include "foundation/keyinfo.h"
#include "foundation/library.h"
#include "foundation/numbers.h"
#include "foundation/paths.h"
#include "foundation/priceerror.h"
#include "foundation/pricefiles.h"
#include "foundation/workdb.h"

#include <QFileInfo>

namespace qv {

namespace {

// The first stored row (by rowid) of the resource under one price key.
struct PriceRow
{
    qint64 rowid = 0; // 0: none
    QVariant price;   // Null when stored so
    double rate = 0;  // SLCoe
};

PriceRow findPriceRow(const dao::Database &db, short workID, qint32 mateID, const QString &mateKey,
                      const QString &deKey, const QString &priceKey)
{
    // Ordering by rowid settles which row counts when a key has been stored more than once: the
    // oldest rowid is read here and later updated, and the duplicates are left as they are.
    dao::RowReader row(db,
                       QStringLiteral("SELECT rowid, Price, SLCoe FROM MatePrice WHERE MateID=? AND WorkID=? AND MateKey=? "
                                      "AND DEKey=? AND PriceKey=? ORDER BY rowid LIMIT 1"),
                       {mateID, workID, mateKey, deKey, priceKey});
    PriceRow found;
    if (row.next()) {
        found.rowid = row.integer(0);
        found.price = row.value(1);
        found.rate = Val(row.text(2));
    }
    return found;
}

// Whether a stored Price differs from the one about to be written (a Null counts as different).
bool priceChanged(const PriceRow &row, double price)
{
    // The numbers are compared exactly, without a tolerance: 12.5 over a stored 12.5 is no change,
    // 12.51 is. A row not yet stored counts as changed, so a first price always marks the analysis
    // where the kind does so.
    return row.rowid == 0 || !row.price.isValid() || row.price.isNull() || row.price.toDouble() != price;
}

// Writes the value columns into the found row, or adds a row with the whole key and them. The
// column names are the writers' own.
void writePriceRow(const dao::Database &db, const PriceRow &row, short workID, qint32 mateID, const QString &mateKey,
                   const QString &deKey, const QString &priceKey, const QStringList &columns, QVariantList values)
{
    // An update sets just the listed columns, so whatever else the row holds, such as a TranKind
    // saved earlier, stays.
    if (row.rowid != 0) {
        QStringList sets;
        for (const QString &c : columns)
            sets << c + QStringLiteral("=?");
        // The rowid goes last because its placeholder closes the statement, after those of the SET
        // list.
        values << row.rowid;
        db.execute(QStringLiteral("UPDATE MatePrice SET %1 WHERE rowid=?").arg(sets.join(QLatin1Char(','))), values);
        return;
    }
    // The five key values go in front, in the order of the column list. One value column gives six
    // placeholders in all, and four give nine.
    values = QVariantList{workID, mateID, mateKey, deKey, priceKey} + values;
    db.execute(QStringLiteral("INSERT INTO MatePrice (WorkID, MateID, MateKey, DEKey, PriceKey, %1) VALUES (?, ?, ?, ?, ?%2)")
                   .arg(columns.join(QStringLiteral(", ")), QStringLiteral(", ?").repeated(columns.size())),
               values);
}

// The summary column of the resource's first MateInfo row follows Price; the host creates the row.
void setMateInfo(const dao::Database &db, short workID, qint32 mateID, const QString &mateKey, const QString &deKey,
                 const QString &column, double price)
{
    // A column name cannot be bound, so it becomes part of the SQL text; the callers in this file
    // pass fixed names. When the resource has no MateInfo row the subquery gives Null, no rowid
    // equals it, and the update changes nothing.
    db.execute(QStringLiteral("UPDATE MateInfo SET %1=? WHERE rowid=(SELECT rowid FROM MateInfo WHERE MateID=? AND "
                              "WorkID=? AND MateKey=? AND DEKey=? ORDER BY rowid LIMIT 1)")
                   .arg(column),
               {price, mateID, workID, mateKey, deKey});
}

// VAT rate in percent of a resource in its material library, for a first market price.
double libraryVATRate(const QString &dataPath, const QString &mateKey, qint32 mateID)
{
    const QString folder = dataPath + QStringLiteral("材料库/");
    const QString library = FindLibraryFile(folder, QStringLiteral(".KXCJ"), mateKey);
    // A missing library stops the save, whereas a library that is found but does not list the
    // resource gives a rate of 0 below.
    if (library.isEmpty())
        throw PriceError(QStringLiteral("%1: no material library (.KXCJ) with the key \"%2\"").arg(folder, mateKey));
    const dao::Database lib = OpenDB(library);
    const dao::Recordset mate = lib.openRecordset(QStringLiteral("SELECT SLCoe FROM Mate WHERE ID=?"), {mateID});
    return mate.eof() ? 0 : Val(dao::text(mate.value(0)));
}

// The single-price kinds differ only in their key, their MateInfo column and whether a change
// marks the items stale.
struct SinglePriceKind
{
    QString priceKey;
    QString mateInfoColumn; // "" for none
    bool invalidates;
};

// Shared path of the JS, DE and DQ saves; the kind supplies the key, the summary column and
// whether a change counts for the analysis.
void saveSinglePrice(const SinglePriceKind &kind, const dao::Database &db, short workID, qint32 mateID,
                     const QString &mateKey, const QString &deKey, double price)
{
    // ID 0 stands for no resource: nothing is written and no transaction is started.
    if (mateID == 0)
        return;
    // The price row, its MateInfo copy and the stale mark have to agree, so they are committed
    // together at the end.
    dao::Transaction unit(db);
    const PriceRow row = findPriceRow(db, workID, mateID, mateKey, deKey, kind.priceKey);
    const bool changed = priceChanged(row, price);
    writePriceRow(db, row, workID, mateID, mateKey, deKey, kind.priceKey, {QStringLiteral("Price")}, {price});
    if (!kind.mateInfoColumn.isEmpty())
        setMateInfo(db, workID, mateID, mateKey, deKey, kind.mateInfoColumn, price);
    // Saving an equal price again still writes the row but leaves the analysis valid, which spares
    // a needless recalculation.
    if (kind.invalidates && changed)
        ClearAnalyzState_First(db, workID, mateID, mateKey, deKey);
    unit.commit();
}

double firstPrice(const dao::Recordset &rs)
{
    return Val(dao::text(rs.value(QStringLiteral("Price"))));
}

} // namespace

// Gathers the per-work settings used by the market price saves. A caller that saves many prices
// can read them once and pass them to each call.
WorkPriceSettings WorkPriceSettings::read(const dao::Database &p_DB, short p_WorkID)
{
    return {IsGeneralVAT(p_DB, p_WorkID), GetNoSJDigits(p_DB, p_WorkID)};
}

void SaveMatePrice_SC(const QString &p_DataPath, const QString &p_WorkDBFullName, short p_WorkID,
                      qint32 p_MateID, const QString &p_MateKey, const QString &p_DEKey, double p_Price)
{
    // Tested before the database is opened, so a call without a resource returns even when the
    // file could not be opened.
    if (p_MateID == 0)
        return;
    const dao::Database db = OpenDB(p_WorkDBFullName);
    SaveMatePrice_SC(db, WorkPriceSettings::read(db, p_WorkID), p_DataPath, p_WorkID, p_MateID, p_MateKey, p_DEKey,
                     p_Price);
}

double SaveMatePrice_SC(const dao::Database &p_DB, const WorkPriceSettings &p_Settings, const QString &p_DataPath,
                        short p_WorkID, qint32 p_MateID, const QString &p_MateKey, const QString &p_DEKey,
                        double p_Price)
{
    // The rate is handed on as a function because finding it means scanning the library folder,
    // and that is needed only when the resource has no market row yet.
    return SaveMatePrice_SC(
        p_DB, p_Settings, [&] { return libraryVATRate(p_DataPath, p_MateKey, p_MateID); }, p_WorkID, p_MateID, p_MateKey,
        p_DEKey, p_Price);
}

// Saves a market price given with VAT and splits off the part without it. Returns that part
// whether or not it is what gets stored as Price, and 0 when there is no resource.
double SaveMatePrice_SC(const dao::Database &p_DB, const WorkPriceSettings &p_Settings,
                        const std::function<double()> &p_NewRowRate, short p_WorkID, qint32 p_MateID,
                        const QString &p_MateKey, const QString &p_DEKey, double p_Price)
{
    if (p_MateID == 0)
        return 0;
    dao::Transaction unit(p_DB);
    const PriceRow row = findPriceRow(p_DB, p_WorkID, p_MateID, p_MateKey, p_DEKey, QStringLiteral("SC"));
    const bool isNew = row.rowid == 0;
    // A row already stored keeps its own rate, so a rate changed later in the library does not
    // alter it; the function is called for a first price alone.
    const double rate = isNew ? p_NewRowRate() : row.rate;
    // A local copy, because GetNoSJPrice takes the digits by reference and may replace them, while
    // the settings are constant.
    int digits = p_Settings.noSJDigits;
    double noSJ = 0;
    try {
        noSJ = GetNoSJPrice(p_Price, rate, digits);
    } catch (const PriceError &e) {
        // The rate alone does not tell the user which resource to mend.
        throw PriceError(QStringLiteral("%1: market price of MateID %2 (MateKey \"%3\", DEKey \"%4\"): %5")
                             .arg(p_DB.fileName(), QString::number(p_MateID), p_MateKey, p_DEKey, e.message()));
    }
    // With a price of 113 and a rate of 13, noSJ is 113 / 1.13 = 100. General VAT stores 100 as
    // Price, otherwise 113 is stored; both figures go into their own columns either way.
    const double price = p_Settings.generalVAT ? noSJ : p_Price;
    // Compared with what is stored as Price, so a repeated save under general VAT, where Price is
    // the part without VAT, leaves the analysis alone.
    const bool changed = priceChanged(row, price);
    // SLCoe is written with a new row only; on an update the stored rate is the one just used, so
    // it needs no rewriting.
    if (isNew)
        writePriceRow(p_DB, row, p_WorkID, p_MateID, p_MateKey, p_DEKey, QStringLiteral("SC"),
                      {QStringLiteral("Price"), QStringLiteral("SLCoe"), QStringLiteral("HaveSJPrice"),
                       QStringLiteral("NoSJPrice")},
                      {price, rate, p_Price, noSJ});
    else
        writePriceRow(p_DB, row, p_WorkID, p_MateID, p_MateKey, p_DEKey, QStringLiteral("SC"),
                      {QStringLiteral("Price"), QStringLiteral("HaveSJPrice"), QStringLiteral("NoSJPrice")},
                      {price, p_Price, noSJ});
    // The summary gets the same figure as Price, with or without VAT according to the work's
    // setting, not the price as entered.
    setMateInfo(p_DB, p_WorkID, p_MateID, p_MateKey, p_DEKey, QStringLiteral("Price_SC"), price);
    if (changed)
        ClearAnalyzState_First(p_DB, p_WorkID, p_MateID, p_MateKey, p_DEKey);
    unit.commit();
    return noSJ;
}

void SaveMatePrice_SCTax(const QString &p_WorkDBFullName, short p_WorkID, qint32 p_MateID,
                         const QString &p_MateKey, const QString &p_DEKey, double p_NoSJPrice,
                         double p_HaveSJPrice, double p_SLCoe, short p_TranKind)
{
    if (p_MateID == 0)
        return;
    const dao::Database db = OpenDB(p_WorkDBFullName);
    SaveMatePrice_SCTax(db, WorkPriceSettings::read(db, p_WorkID), p_WorkID, p_MateID, p_MateKey, p_DEKey, p_NoSJPrice,
                        p_HaveSJPrice, p_SLCoe, p_TranKind);
}

// Takes both prices and the rate as the caller gives them and derives none from another, so they
// must already fit together. Only the choice of which one becomes Price is made here.
void SaveMatePrice_SCTax(const dao::Database &p_DB, const WorkPriceSettings &p_Settings, short p_WorkID,
                         qint32 p_MateID, const QString &p_MateKey, const QString &p_DEKey, double p_NoSJPrice,
                         double p_HaveSJPrice, double p_SLCoe, short p_TranKind)
{
    if (p_MateID == 0)
        return;
    dao::Transaction unit(p_DB);
    const double price = p_Settings.generalVAT ? p_NoSJPrice : p_HaveSJPrice;
    const PriceRow row = findPriceRow(p_DB, p_WorkID, p_MateID, p_MateKey, p_DEKey, QStringLiteral("SC"));
    // Unlike the save that splits the price itself, this one replaces the stored rate also in an
    // existing row, and later saves of a price with VAT then divide by it.
    writePriceRow(p_DB, row, p_WorkID, p_MateID, p_MateKey, p_DEKey, QStringLiteral("SC"),
                  {QStringLiteral("Price"), QStringLiteral("HaveSJPrice"), QStringLiteral("NoSJPrice"),
                   QStringLiteral("SLCoe"), QStringLiteral("TranKind")},
                  {price, p_HaveSJPrice, p_NoSJPrice, p_SLCoe, p_TranKind});
    setMateInfo(p_DB, p_WorkID, p_MateID, p_MateKey, p_DEKey, QStringLiteral("Price_SC"), price);
    // The split itself may have changed while Price did not (a new rate, the other entry kind):
    // the analysis is marked stale on every call.
    ClearAnalyzState_First(p_DB, p_WorkID, p_MateID, p_MateKey, p_DEKey);
    unit.commit();
}

void SaveMatePrice_JS(const QString &p_WorkDBFullName, short p_WorkID, qint32 p_MateID,
                      const QString &p_MateKey, const QString &p_DEKey, double p_Price)
{
    // saveSinglePrice tests the ID too; testing it here as well avoids opening the database for
    // nothing. The DE and DQ saves below do the same.
    if (p_MateID != 0)
        SaveMatePrice_JS(OpenDB(p_WorkDBFullName), p_WorkID, p_MateID, p_MateKey, p_DEKey, p_Price);
}

void SaveMatePrice_DE(const QString &p_WorkDBFullName, short p_WorkID, qint32 p_MateID,
                      const QString &p_MateKey, const QString &p_DEKey, double p_Price)
{
    if (p_MateID != 0)
        SaveMatePrice_DE(OpenDB(p_WorkDBFullName), p_WorkID, p_MateID, p_MateKey, p_DEKey, p_Price);
}

void SaveMatePrice_DQ(const QString &p_WorkDBFullName, short p_WorkID, qint32 p_MateID,
                      const QString &p_MateKey, const QString &p_DEKey, double p_Price)
{
    if (p_MateID != 0)
        SaveMatePrice_DQ(OpenDB(p_WorkDBFullName), p_WorkID, p_MateID, p_MateKey, p_DEKey, p_Price);
}

void SaveMatePrice_JS(const dao::Database &p_DB, short p_WorkID, qint32 p_MateID, const QString &p_MateKey,
                      const QString &p_DEKey, double p_Price)
{
    // The empty column name leaves MateInfo untouched, and false keeps a changed JS price from
    // marking the analysis stale.
    saveSinglePrice({QStringLiteral("JS"), QString(), false}, p_DB, p_WorkID, p_MateID, p_MateKey, p_DEKey, p_Price);
}

void SaveMatePrice_DE(const dao::Database &p_DB, short p_WorkID, qint32 p_MateID, const QString &p_MateKey,
                      const QString &p_DEKey, double p_Price)
{
    // A DE price is copied to its own summary column, and a changed one marks the analysis stale.
    saveSinglePrice({QStringLiteral("DE"), QStringLiteral("Price_DE"), true}, p_DB, p_WorkID, p_MateID, p_MateKey,
                    p_DEKey, p_Price);
}

void SaveMatePrice_DQ(const dao::Database &p_DB, short p_WorkID, qint32 p_MateID, const QString &p_MateKey,
                      const QString &p_DEKey, double p_Price)
{
    saveSinglePrice({QStringLiteral("DQ"), QStringLiteral("Price_DQ"), true}, p_DB, p_WorkID, p_MateID, p_MateKey,
                    p_DEKey, p_Price);
}

double GetNoSJPrice(double p_HaveSJPrice, double p_SLCoe, int &p_Digits)
{
    // A digit count of 0 or less means unset and becomes 2. The caller's variable is changed too,
    // so it holds the count actually used.
    if (p_Digits <= 0)
        p_Digits = 2;
    // The rate is in percent, so 13 gives 1.13. A rate of -100 gives 0, which is refused before
    // the division.
    const double divisor = p_SLCoe / 100 + 1;
    if (divisor == 0)
        throw PriceError(QStringLiteral("A VAT rate of %1% leaves no price without VAT").arg(p_SLCoe));
    // For example 100 at a rate of 13 is 88.4955..., which becomes 88.5 with two digits; an exact
    // tie goes to the even digit.
    return RoundHalfEven(p_HaveSJPrice / divisor, p_Digits);
}

std::optional<double> GetMatePrice_JS(const QString &p_WorkDBFullName, short p_WorkID, qint32 p_MateID,
                                      const QString &p_MateKey, const QString &p_DEKey)
{
    // An empty result is kept for ID 0. A resource that has no JS row reads as 0 below, so a
    // caller can tell the two apart.
    if (p_MateID == 0)
        return std::nullopt;
    const PriceRow row = findPriceRow(OpenDB(p_WorkDBFullName), p_WorkID, p_MateID, p_MateKey, p_DEKey,
                                      QStringLiteral("JS"));
    return row.rowid == 0 ? 0 : Val(dao::text(row.price));
}

double GetMatePrice_Work(const dao::Database &p_DB, short p_WorkID, qint32 p_MateID, const QString &p_MateKey,
                         const QString &p_DEKey, const QString &p_PriceKey)
{
    // A price the user set under one quota library holds under every other: the row of the
    // resource's own DEKey when there is one, else the first row stored, whatever its DEKey.
    const dao::Recordset row = p_DB.openRecordset(
        QStringLiteral("SELECT Price FROM MatePrice WHERE WorkID=? AND MateID=? AND MateKey=? AND PriceKey=? "
                       "ORDER BY DEKey=? DESC, rowid LIMIT 1"),
        {p_WorkID, p_MateID, p_MateKey, p_PriceKey, p_DEKey});
    // The ordering term DEKey=? is 1 for a match and 0 otherwise, so descending order puts the
    // resource's own row first: with another library's row at rowid 4 and its own at 9, row 9 is
    // taken. NoPrice reports that no row exists, which FindMatePrice tests before it turns to the
    // library.
    return row.eof() ? NoPrice : firstPrice(row);
}

// Tries the named price file first and then the default named by the material library. An empty
// result means there is no file to read; a library that cannot be found is an error.
QString LibraryPriceFile(const QString &p_PriceRoot, const QString &p_PriceFile, const QString &p_MateKey)
{
    // With no file named the default is not tried either; it replaces a named file that is
    // missing.
    if (p_PriceFile.isEmpty())
        return {};
    const QString folder = PriceFolder(p_PriceRoot, p_MateKey);
    const QString file = ListedFile(folder, p_PriceFile);
    if (QFileInfo::exists(file))
        return file;
    // The material libraries lie in a folder beside the price root, hence the step up to its
    // parent.
    const QString libraries = GetParentPath(p_PriceRoot) + QStringLiteral("材料库/");
    const QString library = FindLibraryFile(libraries, QStringLiteral(".KXCJ"), p_MateKey);
    if (library.isEmpty())
        throw PriceError(
            QStringLiteral("%1: no material library (.KXCJ) with the key \"%2\"").arg(libraries, p_MateKey));
    const QString fallback = GetKeyInfo(OpenDB(library), QStringLiteral("DefaultPriceMDB"));
    if (fallback.isEmpty())
        return {};
    const QString defaultFile = ListedFile(folder, fallback);
    // The default may be missing as well, and that gives an empty name instead of an error.
    return QFileInfo::exists(defaultFile) ? defaultFile : QString();
}

double GetMatePrice_Lib(const QString &p_PriceRoot, const QString &p_PriceFile, qint32 p_MateID,
                        const QString &p_MateKey)
{
    const QString file = LibraryPriceFile(p_PriceRoot, p_PriceFile, p_MateKey);
    // No price file and a file without this resource both come out as 0, so the result does not
    // tell them apart.
    return file.isEmpty() ? 0 : ReadLibraryPrice(OpenDB(file), p_MateID).value_or(0);
}

// The ID decides the source: 0 has no price, a negative one is looked up in the work alone, and a
// positive one in the library, except that for SC the work's own row comes first.
double FindMatePrice(const dao::Database &p_DB, short p_WorkID, qint32 p_MateID, const QString &p_MateKey,
                     const QString &p_DEKey, const QString &p_PriceRoot, const QString &p_PriceFile,
                     const QString &p_PriceKey)
{
    if (p_MateID == 0)
        return 0;
    // There is no library to fall back on here, so a resource without a row returns NoPrice to the
    // caller, not 0.
    if (p_MateID < 0)
        return GetMatePrice_Work(p_DB, p_WorkID, p_MateID, p_MateKey, p_DEKey, p_PriceKey);
    if (p_PriceKey == QLatin1String("SC")) {
        const double own = GetMatePrice_Work(p_DB, p_WorkID, p_MateID, p_MateKey, p_DEKey, p_PriceKey);
        if (own != NoPrice)
            return own;
    }
    return GetMatePrice_Lib(p_PriceRoot, p_PriceFile, p_MateID, p_MateKey);
}

double FindMatePrice(const QString &p_WorkDBFullName, short p_WorkID, qint32 p_MateID, const QString &p_MateKey,
                     const QString &p_DEKey, const QString &p_PriceRoot, const QString &p_PriceFile,
                     const QString &p_PriceKey)
{
    // Library prices of other kinds never need the work database.
    if (p_MateID == 0)
        return 0;
    // Repeats the choice made in the overload above so that the work database stays closed when
    // its rows cannot matter. If that choice changes, this test has to change with it.
    if (p_MateID > 0 && p_PriceKey != QLatin1String("SC"))
        return GetMatePrice_Lib(p_PriceRoot, p_PriceFile, p_MateID, p_MateKey);
    return FindMatePrice(OpenDB(p_WorkDBFullName), p_WorkID, p_MateID, p_MateKey, p_DEKey, p_PriceRoot,
                         p_PriceFile, p_PriceKey);
}

} // namespace qv
