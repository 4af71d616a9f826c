#pragma once
// A small application folder for the price tests: a data folder with one material library
// ("CJ1"), one quota library ("DE1" naming "CJ1"), a price folder with price files, and a work
// database (work 1) whose items use the resources. Each test adds the rows its case needs.
#include "tempfolder.h"
#include "testdb.h"

#include "dao/database.h"

#include <QString>
#include <QVariant>

namespace qv::test {

class PriceFixture
{
public:
    PriceFixture();

    QString appPath() const { return m_folder.path(); }
    QString dataPath() const { return m_folder.file(QStringLiteral("造价资料/")); }
    QString priceRoot() const { return dataPath() + QStringLiteral("材料价格文件/"); }
    QString priceFolder() const { return priceRoot() + QStringLiteral("CJ1/"); }
    QString workDB() const { return m_folder.file(QStringLiteral("work.mdb")); }
    QString library() const { return dataPath() + QStringLiteral("材料库/lib.KXCJ"); }

    // A fresh handle on the work database.
    dao::Database openWork() const;
    // One value of the first row a query returns; an invalid QVariant when it returns none.
    QVariant workValue(const QString &sql, const QVariantList &params = {}) const;
    // Runs a statement on the work database.
    void workExecute(const QString &sql, const QVariantList &params = {}) const;
    // Sets a KeyInfo code of the work database.
    void setWorkKey(const QString &code, const QString &value) const;
    // A price file of the price folder with Price rows (MateID, MateKey, DEKey, Price).
    QString createPriceFile(const QString &name, const QList<QVariantList> &prices) const;
    // "|"-joined AnalyzState of the items in ID order, "<null>" for a Null.
    QString analyzStates() const;
    // Sets the tax method of work 1.
    void setGeneralVAT() const;

private:
    struct Master
    {
    };
    explicit PriceFixture(Master);

    TempFolder m_folder;
};

} // namespace qv::test
