#include "foundation/materec.h"

#include "dao/daoerror.h"
#include "dao/recordset.h"
#include "dao/text.h"
#include "foundation/numbers.h"
#include "foundation/wholenumber.h"

#include <cmath>

namespace qv {

namespace {

// OCode orders the rows of a library: a Null leaves the resource unordered (0), while a text that
// is no number is a damaged row and is reported with its ID.
qint32 orderCode(const dao::Database &db, const dao::Recordset &row, qint64 id)
{
    const QVariant value = row.value(QStringLiteral("OCode"));
    if (value.isNull() || !value.isValid())
        return 0;
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok || !std::isfinite(number))
        throw dao::DaoError(db.fileName(), QStringLiteral("Mate row ID %1").arg(id),
                            QStringLiteral("OCode \"%1\" is not a number").arg(dao::text(value)));
    return WholeNumber<qint32>(number);
}

} // namespace

MateRec ReadMate(const dao::Database &p_WorkDB, const dao::Database &p_MateDB, qint32 p_MateID,
                 const QString &p_MateKey, double p_Number)
{
    // The work's own resources are stored under the absolute value; -2147483648 has none within
    // 32 bits, so it is looked up as the 64-bit number and simply not found.
    const bool ownResource = p_MateID < 0;
    const qint64 id = ownResource ? -static_cast<qint64>(p_MateID) : p_MateID;
    const dao::Database &db = ownResource ? p_WorkDB : p_MateDB;
    const dao::Recordset row = db.openRecordset(
        QStringLiteral("SELECT Code, Name, Unit, Kind, Class, OCode, Waste, IsZ FROM Mate WHERE ID=?"), {id});
    MateRec rec;
    if (row.eof())
        return rec;
    rec.ID = p_MateID;
    rec.Code = dao::text(row.value(QStringLiteral("Code")));
    rec.Name = dao::text(row.value(QStringLiteral("Name")));
    rec.Unit = dao::text(row.value(QStringLiteral("Unit")));
    rec.Kind = dao::text(row.value(QStringLiteral("Kind")));
    rec.Class = dao::text(row.value(QStringLiteral("Class")));
    rec.OCode = orderCode(db, row, id);
    rec.MateKey = p_MateKey;
    rec.Number = p_Number;
    rec.Waste = Val(dao::text(row.value(QStringLiteral("Waste"))));
    rec.IsZ = WholeNumber<short>(Val(dao::text(row.value(QStringLiteral("IsZ")))));
    return rec;
}

} // namespace qv
