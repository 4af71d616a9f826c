// The formula side of the calculation-mode panel: the fee-key list and the formula text of
// cboEdit, and the rate row (lblParaName, cboParaFL) or the note (txtSM) of its parameter.
#include "qvcalcmode.h"

#include "qvcalcmode_p.h"

#include "formulatext.h"

#include "dao/recordset.h"
#include "dao/text.h"
#include "foundation/keyinfo.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTextEdit>

namespace qv::calcmode {

// The box is written first, and the change is passed on only when the text differs from the stored
// formula, so setting the present formula again raises no GS event from here.
void QvCalcModePrivate::setFormulaText(const QString &p_Text)
{
    cboEdit->lineEdit()->setText(p_Text);
    if (p_Text != formula)
        formulaChanged(p_Text);
}

void QvCalcModePrivate::formulaChanged(const QString &p_Text)
{
    formula = p_Text;
    // Until loaded is set, the formula is stored without an event.
    if (loaded)
        raise(QvCalcMode::GS, p_Text);
    // Also set for changes made in code, because setFormulaText comes through here too.
    typed = true;
}

void QvCalcModePrivate::feeKeyPicked(int p_Index)
{
    // The key replaces the whole formula; the item's name is dropped.
    if (p_Index < 0)
        return;
    const QString key = FeeKeyOfItem(cboEdit->itemText(p_Index));
    {
        // No item stays current, so Enter in the typed text never picks the item again.
        const QSignalBlocker quiet(cboEdit);
        // On an editable combo box this also empties the line edit, so the key must be written
        // afterwards.
        cboEdit->setCurrentIndex(-1);
    }
    setFormulaText(key);
}

void QvCalcModePrivate::rateChosen(int p_Index)
{
    // Clearing the list or its selection gives -1, which must leave the formula alone.
    if (p_Index < 0)
        return;
    setFormulaText(ApplyRateChoice(formula, RateOfItem(cboParaFL->itemText(p_Index))));
}

void QvCalcMode::LoadDataToList()
{
    // Without a work database the list and the formula stay as they are.
    if (d->context.workFile.isEmpty())
        return;
    const qv::dao::Database work = qv::OpenDB(d->context.workFile);
    d->cboEdit->clear();
    d->setFormulaText(QString());
    const auto trimmed = [](const qv::dao::Recordset &rs, const char *field) {
        return qv::dao::text(rs.value(QString::fromLatin1(field))).trimmed();
    };
    for (qv::dao::Recordset rs = work.openRecordset(QStringLiteral("SELECT * FROM SavePriceIndex ORDER BY Code")); !rs.eof();
         rs.moveNext())
        d->cboEdit->addItem(QLatin1Char('$') + trimmed(rs, "Key") + QStringLiteral("$-") + trimmed(rs, "Name"));
    const qv::dao::Database keys = qv::OpenDB(d->appPath + QStringLiteral("System/CalcKey.mdb"));
    for (qv::dao::Recordset rs = keys.openRecordset(QStringLiteral("SELECT * FROM FYKey")); !rs.eof(); rs.moveNext()) {
        const QString key = trimmed(rs, "Key");
        const QString name = trimmed(rs, "Name");
        // Key A1 with name Fee becomes "$A1$-Fee", while @A1 keeps its own mark and becomes
        // "@A1-Fee".
        d->cboEdit->addItem(key.startsWith(QLatin1Char('@')) ? key + QLatin1Char('-') + name
                                                             : QLatin1Char('$') + key + QStringLiteral("$-") + name);
    }
    d->cboEdit->setCurrentIndex(-1); // the list offers keys; none of them is the formula
    // Comes after the index reset, which would wipe the text again.
    d->setFormulaText(d->wffs);
}

void QvCalcMode::RefreshParaFL()
{
    const QString formula = d->formula;
    d->cboParaFL->clear();
    d->cboParaFL->lineEdit()->clear();
    // The parameter written in the formula wins and flKey is the fallback; with neither, the whole
    // parameter area is hidden.
    QString parameter = FormulaParameter(formula);
    if (parameter.isEmpty())
        parameter = d->flKey;
    if (parameter.isEmpty()) {
        d->lblParaName->clear();
        d->lblParaName->hide();
        d->cboParaFL->hide();
        d->txtSM->hide();
        return;
    }
    const ParameterRef ref = SplitParameter(parameter);
    const qv::dao::Database rates = qv::OpenDB(d->appPath + QStringLiteral("System/ParaFL.mdb"));
    qv::dao::Recordset rs = rates.openRecordset(QStringLiteral("SELECT * FROM FL WHERE Name=? ORDER BY OCode"), {ref.name});
    // No rates under this name: the list stays empty, and a note from FL_SM is shown if there is
    // one.
    if (rs.eof()) {
        const qv::dao::Recordset note = rates.openRecordset(QStringLiteral("SELECT * FROM FL_SM WHERE Name=?"), {ref.name});
        if (!note.eof()) {
            d->txtSM->setPlainText(qv::dao::text(note.value(QStringLiteral("SM"))));
            d->txtSM->show();
        }
        return;
    }
    QStringList items;
    for (; !rs.eof(); rs.moveNext())
        items << qv::dao::text(rs.value(QStringLiteral("FL"))) + QLatin1Char('-') + qv::dao::text(rs.value(QStringLiteral("SM")));
    d->cboParaFL->addItems(items);
    // Adding items to an empty combo box makes the first one current. This undoes it, so no rate
    // counts as chosen without a match.
    d->cboParaFL->setCurrentIndex(-1);
    d->cboParaFL->lineEdit()->clear();
    d->lblParaName->setText(ref.name + QLatin1Char('='));
    // A match goes through rateChosen like a pick by the user, so the formula can change here. A
    // negative result leaves the list without a choice.
    if (const int match = MatchingRateItem(items, ref.value); match >= 0) {
        d->cboParaFL->setCurrentIndex(match);
        d->rateChosen(match);
    }
    d->lblParaName->show();
    d->cboParaFL->show();
}

} // namespace qv::calcmode
