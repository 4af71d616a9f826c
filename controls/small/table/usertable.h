#pragma once
// A small form of captioned single-line fields, one row per field, framed by line objects, with
// a marker at the focused row. It keeps no data: the host reads and writes all values at once.
#include "com/control.h"
#include "qvtable_export.h"

#include <memory>

namespace qv::table {

class QVTABLE_EXPORT UserTable : public qv::com::Control
{
    Q_OBJECT
    Q_CLASSINFO("ClassID", "{54160001-BD3F-48CD-9814-54E65BEF7E18}")
    Q_CLASSINFO("InterfaceID", "{148C3676-8790-48E6-AD36-23135478E024}")
    Q_CLASSINFO("EventsID", "{06FE820E-E7DD-46D6-AD67-FF923016014E}")

public:
    explicit UserTable(QWidget *parent = nullptr);
    ~UserTable() override;

    // The colour setters store the value, then throw ComError (InvalidPropertyValue) for a value
    // that is no colour.
    qv::com::OleColor BackColor() const;
    void setBackColor(qv::com::OleColor color);
    qv::com::OleColor BorderColor() const;
    void setBorderColor(qv::com::OleColor color);
    short RowCount() const;
    // Rebuilds the rows, all empty. Throws ComError (InvalidPropertyValue) for a negative count.
    void setRowCount(short count);
    short RowHeight() const;
    void setRowHeight(short twips);
    short ColWidth1() const;
    void setColWidth1(short twips);
    short ColWidth2() const;
    void setColWidth2(short twips);
    QString Title() const;
    void setTitle(const QString &captions);
    bool TitleFontBold() const;
    void setTitleFontBold(bool bold);
    // The rows' texts joined with "|"; also kept as the value text.
    QString ResultString();
    void setResultString(const QString &values);
    // Lays the table out; a step that fails is skipped.
    void ReLoad();

    void initProperties() override;

    static qv::com::DispatchTable dispatchTable();

signals:
    // Enter in the last row.
    void EndRow();

protected:
    void resizeControl() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace qv::table
