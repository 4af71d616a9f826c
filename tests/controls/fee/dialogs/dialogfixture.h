#pragma once
// An application folder with its "System/Config.mdb", a data folder and a work database built
// from data/schema, the rate standards, fee files and indexes a case writes into them, and the
// dialog script that answers every box. Cases show a dialog and act inside it as a user would.
#include "tempfolder.h"
#include "testdb.h"
#include "ui/scripteddialogs.h"

#include <QDialog>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <gtest/gtest.h>

namespace qv::test {

class DialogFixture : public ::testing::Test
{
protected:
    DialogFixture();

    // "System/Config.mdb" of the application folder with these KeyInfo codes (replaced).
    void config(const QList<QPair<QString, QString>> &p_Codes) const;
    // A rate standard in the data folder's "System/" with these rows (keyinfo + ratestandard).
    QString rateStandard(const QString &p_Name, const QList<TableRows> &p_Rows = {}) const;
    // A fee file below the data folder's "费用文件/" (p_RelPath with sub-folders); p_SM "" writes
    // no SM table.
    QString feeFile(const QString &p_RelPath, const QString &p_SM) const;
    // Rows added to the work database.
    void workRows(const QList<TableRows> &p_Rows) const;
    // The rows of a query on the work database, each "a|b|c".
    QStringList workQuery(const QString &p_Sql, const QVariantList &p_Params = {}) const;

    // Shows the dialog modally; act runs while it is shown, then the dialog must be closed.
    template <class Dialog> void show(Dialog &p_Dialog, std::function<void(QDialog &)> p_Act)
    {
        dialogs.answerForm([act = std::move(p_Act)](QDialog &form) {
            act(form);
            if (form.isVisible())
                form.reject();
        });
        p_Dialog.ShowModal();
    }
    // Clicks a button of the dialog by its name: a push button, or a hosted "Qv_Picture.QvPicture".
    static void click(QWidget &p_Dialog, const char *p_Name);

    TempFolder tmp;
    QString app;
    QString data;
    QString workDB;
    ui::ScriptedDialogs dialogs;
};

} // namespace qv::test
