#pragma once
// The project information sheet: a work's information rows as label and value under collapsible
// title rows, each value edited by its type (date, remark, price, value list) and stored at once,
// ending with the price files bound to each quota library's price columns. It keeps no database
// open between calls and never calls its host.
#include "com/control.h"
#include "com/olecolor.h"
#include "qvworkinfo_export.h"

#include <QString>
#include <QVariant>

#include <memory>

class QAbstractButton;

namespace qv::grid {
class Grid;
}
namespace qv::ui {
class DatePicker;
}

namespace qv::workinfo {

class QvWorkInfoPrivate;

class QVWORKINFO_EXPORT QvWorkInfo : public qv::com::Control
{
    Q_OBJECT
    Q_CLASSINFO("ClassID", "{5D3F6C1E-8A47-4B0E-9C2D-7F1A3E6B4D90}")
    Q_CLASSINFO("InterfaceID", "{A1C84E27-3F59-4D6B-8E02-B9D7C5F31A64}")
    Q_CLASSINFO("EventsID", "{E7B2956D-1C4A-4F83-A6D0-52C8F9E07B13}")

public:
    explicit QvWorkInfo(QWidget *parent = nullptr);
    ~QvWorkInfo() override;

    // Context, stored only. Folders may use "\" or "/"; a missing final separator is supplied.
    void SetAppPath(const QString &p_Path);
    void SetDataPath(const QString &p_Path);
    // Persisted settings; a let through the dispatch table notifies the container.
    // Errors: com::ComError (InvalidPropertyValue) for a colour that is none.
    qv::com::OleColor BorderColor() const;
    void setBorderColor(qv::com::OleColor p_Color);
    // Height of an information row in twips; rows shown keep theirs.
    short RowHeight() const;
    void setRowHeight(short p_Height);
    // Width of the label column in twips, applied at once.
    short ColWidth0() const;
    void setColWidth0(short p_Width);
    // Name of the information table and of the template table; nothing is reloaded.
    QString TableName() const;
    void setTableName(const QString &p_Name);
    // Whether the user may edit values; takes effect at the next row change. False until set.
    void setAllowEdit(bool p_Allow);

    // Shows the rows of work p_WorkID, seeding a work without rows from the template rows of
    // p_SystemDBName (class "XM" for a work of kind "项目", else p_Class) in one transaction,
    // storing each empty value's default, and, when the work database's KeyInfo
    // "CanEditWithPriceFileName" is "1", one group per quota library of the work with its bound
    // price files (a library missing from the data folder says so on its title row).
    // Errors: dao::DaoError (a database that cannot be opened, a missing column), WorkInfoError
    // (no information table, a template without rows for the work); the rows appended so far stay.
    void LoadWorkInfo(QString &p_WorkDBName, short &p_WorkID, QString &p_SystemDBName, QString &p_Class);
    // Appends a title row or an information row that no table row stands behind (never stored).
    void AddOneTitle(QString &p_TitleCode, QString &p_TitleName);
    void AddOneInfo(QString &p_Code, QString &p_Name, QString &p_Text);
    // Sets and stores the value of the first row with that code; nothing without one.
    // Errors: as UpdateRow.
    void SetOneInfo(QString &p_Code, QString &p_Text);
    // The value of the first row with that code; "" without one. Never fails.
    QString GetOneInfo(QString &p_Code) const;
    // Removes the trailing price-file rows. Never fails.
    void ClearPriceInfo();
    // Rebuilds the work's rows from the template keeping the user's values: the new rows are
    // read, checked and written in one transaction before the old ones go, then shown.
    // Errors: as LoadWorkInfo; before the write, nothing has changed.
    void RefreshWorkInfo();
    // Builds the value list of the current row from WithItem, earlier values and reference
    // values. Errors: dao::DaoError (a database or table that cannot be read).
    void ChangeCellCombolist();
    // Stores the value of grid row p_Row into its table row; a row without one stores nothing.
    // Errors: dao::DaoError, WorkInfoError (no information table).
    void UpdateRow(short &p_Row);
    // Keeps the code and value of every row; puts kept values back into rows of the same codes
    // and stores every row that may take one (not titles, price files, "M_Price", "M_UnitPrice").
    void CopyInfo();
    // Errors: as UpdateRow.
    void PastInfo();
    // Opens the reference value list editor for the current row. Errors: dao::DaoError (no
    // reference value database "系统配置文件" or no LinkWorkInfo table).
    void EditLinkWorkInfo();
    // The row type of grid row p_Row (the kind's text after its first "."); Empty when nothing is
    // loaded or the row's code has no table row. Errors: dao::DaoError, WorkInfoError.
    QVariant GetDataKind(short &p_Row) const;

    static qv::com::DispatchTable dispatchTable();

    // The parts a test drives as a user would.
    qv::grid::Grid *grid() const;
    qv::ui::DatePicker *datePicker() const;
    QAbstractButton *dateButton() const;

signals:
    void WorkInfoRowChange(QString &p_RowKey);
    void ChangeWithPrice(QString &p_DEKey);

protected:
    void resizeControl() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class QvWorkInfoPrivate;
    std::unique_ptr<QvWorkInfoPrivate> d;
};

} // namespace qv::workinfo
