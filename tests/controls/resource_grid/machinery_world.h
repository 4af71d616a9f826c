#pragma once
// The resource-grid fixture with a machine to price: "载重汽车" (MateID 4 of "CJ1") of labour 2,
// cement 10, a fixed-cost item 1 and 250 shifts a year, under a simple tax method (standard
// compositions from MS) and 250 working days; market file: labour 45, cement 7.5, the fixed
// cost 100, fuel 4, QX_A 1.1, QX_B 1; quota file: cement 6; the work's market price of labour 50.
// The library names no default machine database until a test sets one.
#include "mateworld.h"

#include "testdb.h"

#include "foundation/keyinfo.h"
#include "foundation/paths.h"

#include <QDir>

#include <tuple>
#include <vector>

namespace qv::test {

struct MachineryWorld
{
    void workedMachine() const
    {
        world.workKey(QStringLiteral("计税方式1"), QStringLiteral("简易计税"));
        world.workKey(QStringLiteral("WorkDay"), QStringLiteral("250"));
        const QString cj1 = QStringLiteral("CJ1");
        world.onLibrary(cj1, QStringLiteral("INSERT INTO KeyInfo VALUES ('DefaultMachMDB', ''), ('WorkDay', '250')"));
        world.onLibrary(cj1, QStringLiteral("INSERT INTO Mate (ID, Code, Name, Unit, Kind, SLCoe, SLCoe2019) VALUES "
                                            "(10, 'F101', '折旧及修理费', '元', 'F1', 0, 0), (11, 'T101', '年工作台班', '台班', 'TB', 0, 0), "
                                            "(12, 'F201', '车船费用', '元', 'F2', 0, 0), (13, 'D101', '柴油', 'kg', 'D', 13, 13), "
                                            "(14, 'QXA', '不变费用系数', '', 'QX_A', 0, 0), (15, 'QXB', '可变费用系数', '', 'QX_B', 0, 0)"));
        world.onLibrary(cj1, QStringLiteral("INSERT INTO MS (MixMateID, MateID, Number) VALUES (4, 1, 2), (4, 2, 10), (4, 10, 1), "
                                            "(4, 11, 250)"));
        for (const auto &[id, price] : std::vector<std::pair<qint32, double>>{{1, 45}, {2, 7.5}, {10, 100}, {13, 4}, {14, 1.1}, {15, 1}})
            world.price(cj1, QStringLiteral("market.KXJG"), id, price);
        world.price(cj1, QStringLiteral("base.KXJG"), 2, 6);
        world.ownPrice(1, QStringLiteral("SC"), 50, 50, 50);
    }

    // A default machine database in the data folder's "养路费车船税标准/" with rows (MixMateID,
    // MateID, Number).
    QString machineDatabase(const QString &name, const std::vector<std::tuple<qint32, qint32, double>> &rows) const
    {
        const QString folder = world.dataPath() + QStringLiteral("养路费车船税标准/");
        QDir().mkpath(folder);
        const QString file = createDatabase(folder + name, {QStringLiteral("keyinfo"), QStringLiteral("machdb")});
        const dao::Database db = OpenDB(file);
        for (const auto &[mix, id, number] : rows)
            db.execute(QStringLiteral("INSERT INTO MS (MixMateID, MateID, Number) VALUES (?, ?, ?)"), {mix, id, number});
        return file;
    }

    MateWorld world;
};

} // namespace qv::test
