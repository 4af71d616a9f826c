#include "foundation/mateprice.h"

#include "dao/recordset.h"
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

// The resource's row of one price key, updatable.
dao::Recordset selectPriceRow(const dao::Database &db, short workID, qint32 mateID, const QString &mateKey,
                              const QString &deKey, const QString &priceKey)
{
    return db.openRecordset(
        QStringLiteral("SELECT * FROM MatePrice WHERE MateID=? AND WorkID=? AND MateKey=? AND DEKey=? AND PriceKey=?"),
        {mateID, workID, mateKey, deKey, priceKey});
}

// A new row carries the whole key; an existing one is edited in place.
void addOrEdit(dao::Recordset &row, short workID, qint32 mateID, const QString &mateKey, const QString &deKey,
               const QString &priceKey)
{
    if (!row.eof()) {
        row.edit();
        return;
    }
    row.addNew();
    row.setValue(QStringLiteral("WorkID"), workID);
    row.setValue(QStringLiteral("MateID"), mateID);
    row.setValue(QStringLiteral("MateKey"), mateKey);
    row.setValue(QStringLiteral("DEKey"), deKey);
    row.setValue(QStringLiteral("PriceKey"), priceKey);
}

// Whether a stored Price differs from the one about to be written (a Null counts as different).
bool priceChanged(const dao::Recordset &row, double price)
{
    if (row.eof())
        return true;
    const QVariant old = row.value(QStringLiteral("Price"));
    return !old.isValid() || old.isNull() || old.toDouble() != price;
}

// The summary column of the resource's MateInfo row follows Price; the host creates the row.
void setMateInfo(const dao::Database &db, short workID, qint32 mateID, const QString &mateKey, const QString &deKey,
                 const QString &column, double price)
{
    dao::Recordset info = db.openRecordset(
        QStringLiteral("SELECT * FROM MateInfo WHERE MateID=? AND WorkID=? AND MateKey=? AND DEKey=?"),
        {mateID, workID, mateKey, deKey});
    if (info.eof())
        return;
    info.edit();
    info.setValue(column, price);
    info.update();
}

// VAT rate in percent of a resource in its material library, for a first market price.
double libraryVATRate(const QString &dataPath, const QString &mateKey, qint32 mateID)
{
    const QString folder = dataPath + QStringLiteral("材料库/");
    const QString library = FindLibraryFile(folder, QStringLiteral(".KXCJ"), mateKey);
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

void saveSinglePrice(const SinglePriceKind &kind, const QString &workDB, short workID, qint32 mateID,
                     const QString &mateKey, const QString &deKey, double price)
{
    if (mateID == 0)
        return;
    const dao::Database db = OpenDB(workDB);
    dao::Transaction unit(db);
    dao::Recordset row = selectPriceRow(db, workID, mateID, mateKey, deKey, kind.priceKey);
    const bool changed = priceChanged(row, price);
    addOrEdit(row, workID, mateID, mateKey, deKey, kind.priceKey);
    row.setValue(QStringLiteral("Price"), price);
    row.update();
    if (!kind.mateInfoColumn.isEmpty())
        setMateInfo(db, workID, mateID, mateKey, deKey, kind.mateInfoColumn, price);
    if (kind.invalidates && changed)
        ClearAnalyzState_First(db, workID, mateID, mateKey, deKey);
    unit.commit();
}

double firstPrice(const dao::Recordset &rs)
{
    return Val(dao::text(rs.value(QStringLiteral("Price"))));
}

} // namespace

void SaveMatePrice_SC(const QString &p_DataPath, const QString &p_WorkDBFullName, short p_WorkID,
                      qint32 p_MateID, const QString &p_MateKey, const QString &p_DEKey, double p_Price)
{
    if (p_MateID == 0)
        return;
    const dao::Database db = OpenDB(p_WorkDBFullName);
    dao::Transaction unit(db);
    dao::Recordset row = selectPriceRow(db, p_WorkID, p_MateID, p_MateKey, p_DEKey, QStringLiteral("SC"));
    const bool isNew = row.eof();
    const double rate = isNew ? libraryVATRate(p_DataPath, p_MateKey, p_MateID)
                              : Val(dao::text(row.value(QStringLiteral("SLCoe"))));
    int digits = GetNoSJDigits(db, p_WorkID);
    double noSJ = 0;
    try {
        noSJ = GetNoSJPrice(p_Price, rate, digits);
    } catch (const PriceError &e) {
        // The rate alone does not tell the user which resource to mend.
        throw PriceError(QStringLiteral("%1: market price of MateID %2 (MateKey \"%3\", DEKey \"%4\"): %5")
                             .arg(p_WorkDBFullName, QString::number(p_MateID), p_MateKey, p_DEKey, e.message()));
    }
    const double price = IsGeneralVAT(db, p_WorkID) ? noSJ : p_Price;
    // Compared with what is stored as Price, so a repeated save under general VAT, where Price is
    // the part without VAT, leaves the analysis alone.
    const bool changed = priceChanged(row, price);

    addOrEdit(row, p_WorkID, p_MateID, p_MateKey, p_DEKey, QStringLiteral("SC"));
    row.setValue(QStringLiteral("Price"), price);
    if (isNew)
        row.setValue(QStringLiteral("SLCoe"), rate);
    row.setValue(QStringLiteral("HaveSJPrice"), p_Price);
    row.setValue(QStringLiteral("NoSJPrice"), noSJ);
    row.update();
    setMateInfo(db, p_WorkID, p_MateID, p_MateKey, p_DEKey, QStringLiteral("Price_SC"), price);
    if (changed)
        ClearAnalyzState_First(db, p_WorkID, p_MateID, p_MateKey, p_DEKey);
    unit.commit();
}

void SaveMatePrice_SCTax(const QString &p_WorkDBFullName, short p_WorkID, qint32 p_MateID,
                         const QString &p_MateKey, const QString &p_DEKey, double p_NoSJPrice,
                         double p_HaveSJPrice, double p_SLCoe, short p_TranKind)
{
    if (p_MateID == 0)
        return;
    const dao::Database db = OpenDB(p_WorkDBFullName);
    dao::Transaction unit(db);
    const double price = IsGeneralVAT(db, p_WorkID) ? p_NoSJPrice : p_HaveSJPrice;
    dao::Recordset row = selectPriceRow(db, p_WorkID, p_MateID, p_MateKey, p_DEKey, QStringLiteral("SC"));
    addOrEdit(row, p_WorkID, p_MateID, p_MateKey, p_DEKey, QStringLiteral("SC"));
    row.setValue(QStringLiteral("Price"), price);
    row.setValue(QStringLiteral("HaveSJPrice"), p_HaveSJPrice);
    row.setValue(QStringLiteral("NoSJPrice"), p_NoSJPrice);
    row.setValue(QStringLiteral("SLCoe"), p_SLCoe);
    row.setValue(QStringLiteral("TranKind"), p_TranKind);
    row.update();
    setMateInfo(db, p_WorkID, p_MateID, p_MateKey, p_DEKey, QStringLiteral("Price_SC"), price);
    // The split itself may have changed while Price did not (a new rate, the other entry kind):
    // the analysis is marked stale on every call.
    ClearAnalyzState_First(db, p_WorkID, p_MateID, p_MateKey, p_DEKey);
    unit.commit();
}

void SaveMatePrice_JS(const QString &p_WorkDBFullName, short p_WorkID, qint32 p_MateID,
                      const QString &p_MateKey, const QString &p_DEKey, double p_Price)
{
    saveSinglePrice({QStringLiteral("JS"), QString(), false}, p_WorkDBFullName, p_WorkID, p_MateID, p_MateKey,
                    p_DEKey, p_Price);
}

void SaveMatePrice_DE(const QString &p_WorkDBFullName, short p_WorkID, qint32 p_MateID,
                      const QString &p_MateKey, const QString &p_DEKey, double p_Price)
{
    saveSinglePrice({QStringLiteral("DE"), QStringLiteral("Price_DE"), true}, p_WorkDBFullName, p_WorkID,
                    p_MateID, p_MateKey, p_DEKey, p_Price);
}

void SaveMatePrice_DQ(const QString &p_WorkDBFullName, short p_WorkID, qint32 p_MateID,
                      const QString &p_MateKey, const QString &p_DEKey, double p_Price)
{
    saveSinglePrice({QStringLiteral("DQ"), QStringLiteral("Price_DQ"), true}, p_WorkDBFullName, p_WorkID,
                    p_MateID, p_MateKey, p_DEKey, p_Price);
}

double GetNoSJPrice(double p_HaveSJPrice, double p_SLCoe, int &p_Digits)
{
    if (p_Digits <= 0)
        p_Digits = 2;
    const double divisor = p_SLCoe / 100 + 1;
    if (divisor == 0)
        throw PriceError(QStringLiteral("A VAT rate of %1% leaves no price without VAT").arg(p_SLCoe));
    return RoundHalfEven(p_HaveSJPrice / divisor, p_Digits);
}

std::optional<double> GetMatePrice_JS(const QString &p_WorkDBFullName, short p_WorkID, qint32 p_MateID,
                                      const QString &p_MateKey, const QString &p_DEKey)
{
    if (p_MateID == 0)
        return std::nullopt;
    const dao::Database db = OpenDB(p_WorkDBFullName);
    const dao::Recordset row = selectPriceRow(db, p_WorkID, p_MateID, p_MateKey, p_DEKey, QStringLiteral("JS"));
    return row.eof() ? 0 : firstPrice(row);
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
    return row.eof() ? NoPrice : firstPrice(row);
}

QString LibraryPriceFile(const QString &p_PriceRoot, const QString &p_PriceFile, const QString &p_MateKey)
{
    if (p_PriceFile.isEmpty())
        return {};
    const QString folder = PriceFolder(p_PriceRoot, p_MateKey);
    const QString file = ListedFile(folder, p_PriceFile);
    if (QFileInfo::exists(file))
        return file;
    const QString libraries = GetParentPath(p_PriceRoot) + QStringLiteral("材料库/");
    const QString library = FindLibraryFile(libraries, QStringLiteral(".KXCJ"), p_MateKey);
    if (library.isEmpty())
        throw PriceError(
            QStringLiteral("%1: no material library (.KXCJ) with the key \"%2\"").arg(libraries, p_MateKey));
    const QString fallback = GetKeyInfo(OpenDB(library), QStringLiteral("DefaultPriceMDB"));
    if (fallback.isEmpty())
        return {};
    const QString defaultFile = ListedFile(folder, fallback);
    return QFileInfo::exists(defaultFile) ? defaultFile : QString();
}

double GetMatePrice_Lib(const QString &p_PriceRoot, const QString &p_PriceFile, qint32 p_MateID,
                        const QString &p_MateKey)
{
    const QString file = LibraryPriceFile(p_PriceRoot, p_PriceFile, p_MateKey);
    return file.isEmpty() ? 0 : ReadLibraryPrice(OpenDB(file), p_MateID).value_or(0);
}

double FindMatePrice(const dao::Database &p_DB, short p_WorkID, qint32 p_MateID, const QString &p_MateKey,
                     const QString &p_DEKey, const QString &p_PriceRoot, const QString &p_PriceFile,
                     const QString &p_PriceKey)
{
    if (p_MateID == 0)
        return 0;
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
    if (p_MateID > 0 && p_PriceKey != QLatin1String("SC"))
        return GetMatePrice_Lib(p_PriceRoot, p_PriceFile, p_MateID, p_MateKey);
    return FindMatePrice(OpenDB(p_WorkDBFullName), p_WorkID, p_MateID, p_MateKey, p_DEKey, p_PriceRoot,
                         p_PriceFile, p_PriceKey);
}

} // namespace qv
