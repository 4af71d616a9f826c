#pragma once
// QvMateTable over the sample's work 4, driven as a host and a user drive it: created by its
// programmatic identifier, its members called late-bound by name, its dialogs answered through
// the dialog service by ticking, typing and pressing their buttons. The sample is built once per
// suite; each test works on its own copy of the work database.
#include "samplesuite.h"

#include "ui/scripteddialogs.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <gtest/gtest.h>

#include <memory>

namespace qv::grid {
class Grid;
}

namespace qv::test {

class MateOpsTest : public SampleSuite
{
protected:
    void SetUp() override;
    void TearDown() override;

    // InitTable and LoadMate of work 4 (the whole work, or the node).
    void load(qint32 node = 0, bool subtree = false);
    QVariant call(const char *member, QVariantList args = {});
    // The arguments by reference: what the member writes back stands in args afterwards.
    QVariant callBack(const char *member, QVariantList &args);

    grid::Grid &g() const;
    // The first row whose name (column 3) is the one given.
    int row(const QString &name) const;
    int col(const QString &title) const;
    int keyCol(const QString &key) const;
    QString cell(const QString &name, int c) const;
    // Makes the cell current, with the selection running to endRow when given.
    void select(int r, int c, int endRow = -1);

    // One value (or row of values, "|"-joined) of the work database copy.
    QString stored(const QString &sql, const QVariantList &params = {}) const;
    void work(const QString &sql, const QVariantList &params = {}) const;
    qint32 mateID(const QString &name) const;
    // The labour, material and machinery subtotals of the first library, "|"-joined, as shown.
    QString subtotals(const QString &column) const;

    // A user's hand on a form: a box ticked, a text typed, an option chosen, a button pressed.
    static void tick(QDialog &form, const char *name, bool on);
    static void type(QDialog &form, const char *name, const QString &text);
    static void choose(QDialog &form, const char *name);
    static void press(QDialog &form, const char *name);

    QString workDB;
    std::unique_ptr<TempFolder> folder;
    std::unique_ptr<QWidget> control;
    ui::ScriptedDialogs dialogs;
    QStringList events;
};

} // namespace qv::test
