#pragma once
// Work databases and application folders for the calculation-mode tests, and the user's hands:
// typing into a grid cell through its editor with real key events, right-click commands and
// the rows a table holds afterwards.
#include "dao/database.h"
#include "dao/engine.h"
#include "dao/recordset.h"
#include "dao/text.h"
#include "grid/grid.h"
#include "qtprinters.h"
#include "tempfolder.h"
#include "testdb.h"
#include "ui/scripteddialogs.h"

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QTest>

namespace calcfixture {

// Rows of a query as "a|b|c" texts, Null as "".
inline QStringList rowsOf(const QString &p_File, const QString &p_Sql, const QVariantList &p_Params = {})
{
    const qv::dao::Database db = qv::dao::Engine().openDatabase(p_File);
    QStringList out;
    for (qv::dao::Recordset rs = db.openRecordset(p_Sql, p_Params); !rs.eof(); rs.moveNext()) {
        QStringList cells;
        for (int i = 0; i < rs.fieldCount(); ++i)
            cells << qv::dao::text(rs.value(i));
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

inline void execute(const QString &p_File, const QString &p_Sql)
{
    qv::dao::Engine().openDatabase(p_File).executeScript(p_Sql);
}

// Cells p_First to p_Last of a grid row as "a|b|c".
inline QString rowText(const qv::grid::Grid &p_Grid, int p_Row, int p_First, int p_Last)
{
    QStringList cells;
    for (int c = p_First; c <= p_Last; ++c)
        cells << p_Grid.textMatrix(p_Row, c);
    return cells.join(QLatin1Char('|'));
}

// Types text into a widget: keys for Latin text, an input method's commit for Chinese.
inline void typeText(QWidget *p_Widget, const QString &p_Text)
{
    for (const QChar c : p_Text) {
        if (c.unicode() < 128) {
            QTest::keyClicks(p_Widget, QString(c));
        } else {
            QInputMethodEvent commit;
            commit.setCommitString(QString(c));
            QCoreApplication::sendEvent(p_Widget, &commit);
        }
    }
}

// Types p_Text into the current cell through its editor (F2, the keys, Enter), as a user does.
inline void typeIntoCurrent(qv::grid::Grid &p_Grid, const QString &p_Text)
{
    QTest::keyClick(&p_Grid, Qt::Key_F2);
    QWidget *editor = p_Grid.editWindow();
    ASSERT_NE(editor, nullptr) << "no editor at " << p_Grid.row() << "," << p_Grid.col();
    typeText(editor, p_Text);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::sendPostedEvents(); // a commit that Enter alone ends arrives queued
}

// Types into (row, col).
inline void typeInto(qv::grid::Grid &p_Grid, int p_Row, int p_Col, const QString &p_Text)
{
    p_Grid.select(p_Row, p_Col);
    typeIntoCurrent(p_Grid, p_Text);
}

// Picks entry p_Index (from 0) of the current cell's drop-down with the arrow keys, then Enter.
inline void pickInCurrent(qv::grid::Grid &p_Grid, int p_Index)
{
    QTest::keyClick(&p_Grid, Qt::Key_F2);
    QWidget *editor = p_Grid.editWindow();
    ASSERT_NE(editor, nullptr);
    for (int i = 0; i <= p_Index; ++i)
        QTest::keyClick(editor, Qt::Key_Down);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::sendPostedEvents();
}

// A right click on (row, col) answered by the popup command p_Tool; with p_Message the box the
// command shows is answered by it.
inline void rightClickCommand(qv::ui::ScriptedDialogs &p_Script, qv::grid::Grid &p_Grid, int p_Row, int p_Col,
                              const QString &p_Tool, qv::ui::Button p_Message = qv::ui::Button::None)
{
    p_Grid.select(p_Row, p_Col);
    const QModelIndex index = p_Grid.model()->index(p_Row - p_Grid.fixedRows(), p_Col - p_Grid.fixedCols());
    p_Script.answerPopup(p_Tool);
    if (p_Message != qv::ui::Button::None)
        p_Script.answer(p_Message);
    QTest::mousePress(p_Grid.viewport(), Qt::RightButton, {}, p_Grid.visualRect(index).center());
    QTest::mouseRelease(p_Grid.viewport(), Qt::RightButton, {}, p_Grid.visualRect(index).center());
}

// A work database with the tables of the panel and its calculators, and the rows given.
inline QString workDatabase(const qv::test::TempFolder &p_Folder, const QList<qv::test::TableRows> &p_Rows = {})
{
    return qv::test::createDatabase(p_Folder.file(QStringLiteral("work.mdb")),
                                    {QStringLiteral("keyinfo"), QStringLiteral("workdb"), QStringLiteral("workdb_costs"),
                                     QStringLiteral("workdb_calcmode")},
                                    p_Rows);
}

} // namespace calcfixture
