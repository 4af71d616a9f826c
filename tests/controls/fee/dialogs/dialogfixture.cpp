/*
 * Builds the files that the dialog tests work on and gives the tests a way to read and press
 * things. The constructor lays out the folders, an empty configuration and an empty work database;
 * a test then adds what it needs through the helpers. Configuration, rate standards and fee files
 * are rebuilt from scratch on each call, whereas work rows accumulate in the one database made by
 * the constructor.
 */
#include "dialogfixture.h"

#include "dao/engine.h"
#include "dao/recordset.h"
#include "dao/tablerows.h"
#include "dao/text.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QWidget>

namespace qv::test {

namespace {

// Replaces whatever is at p_File: missing parent folders are made first and an old file is
// deleted, so rows from an earlier call cannot linger.
QString build(const QString &p_File, const QStringList &p_Schemas, const QList<TableRows> &p_Rows)
{
    QDir().mkpath(QFileInfo(p_File).absolutePath());
    QFile::remove(p_File);
    return createDatabase(p_File, p_Schemas, p_Rows);
}

} // namespace

// The initialisers build on each other, app on tmp and data on app, so the members must stay
// declared in that order.
DialogFixture::DialogFixture()
    : app(tmp.path() + QStringLiteral("app/")), data(app + QStringLiteral("造价资料/")),
      workDB(tmp.path() + QStringLiteral("工程.mdb"))
{
    QDir().mkpath(data);
    config({});
    createDatabase(workDB, {QStringLiteral("keyinfo"), QStringLiteral("workdb"), QStringLiteral("workdb_fee")});
}

void DialogFixture::config(const QList<QPair<QString, QString>> &p_Codes) const
{
    TableRows keys{QStringLiteral("KeyInfo"), {QStringLiteral("Code"), QStringLiteral("WithCode")}, {}};
    for (const auto &[code, value] : p_Codes)
        keys.rows << QVariantList{code, value};
    build(app + QStringLiteral("System/Config.mdb"), {QStringLiteral("keyinfo")}, {keys});
}

QString DialogFixture::rateStandard(const QString &p_Name, const QList<TableRows> &p_Rows) const
{
    return build(data + QStringLiteral("System/") + p_Name, {QStringLiteral("keyinfo"), QStringLiteral("ratestandard")},
                 p_Rows);
}

QString DialogFixture::feeFile(const QString &p_RelPath, const QString &p_SM) const
{
    QList<TableRows> rows{{QStringLiteral("FY"),
                           {QStringLiteral("Code"), QStringLiteral("Key"), QStringLiteral("Name"), QStringLiteral("Wffs")},
                           {{1, QStringLiteral("A"), QStringLiteral("直接费"), QStringLiteral("<RGF>")}}}};
    // An empty p_SM means no table at all, so a fee file with an SM table holding an empty text
    // cannot be made here.
    if (!p_SM.isEmpty())
        rows << TableRows{QStringLiteral("SM"), {QStringLiteral("SM")}, {{p_SM}}};
    const QString file = build(data + QStringLiteral("费用文件/") + p_RelPath, {QStringLiteral("feefile")}, rows);
    // The schema brings its own SM table, so leaving out the rows is not enough and the table has
    // to be dropped.
    if (p_SM.isEmpty())
        dao::Engine().openDatabase(file).execute(QStringLiteral("DROP TABLE SM"));
    return file;
}

void DialogFixture::workRows(const QList<TableRows> &p_Rows) const
{
    dao::insertRows(dao::Engine().openDatabase(workDB), p_Rows);
}

QStringList DialogFixture::workQuery(const QString &p_Sql, const QVariantList &p_Params) const
{
    QStringList rows;
    for (dao::Recordset rs = dao::Engine().openDatabase(workDB).openRecordset(p_Sql, p_Params); !rs.eof(); rs.moveNext()) {
        QStringList cells;
        for (int i = 0; i < rs.fieldCount(); ++i)
            cells << dao::text(rs.value(i));
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

void DialogFixture::click(QWidget &p_Dialog, const char *p_Name)
{
    QWidget *button = p_Dialog.findChild<QWidget *>(QLatin1String(p_Name));
    // A failed assertion returns from click() alone; the calling test carries on with the button
    // unpressed.
    ASSERT_NE(button, nullptr) << p_Name;
    if (auto *push = qobject_cast<QAbstractButton *>(button))
        push->click();
    else
        QMetaObject::invokeMethod(button, "Click");
}

} // namespace qv::test
