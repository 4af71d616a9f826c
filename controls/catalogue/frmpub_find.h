#pragma once
// The find dialog "查找与替换" of the catalogue search: a find text, which field to search and
// whether to match a part or the whole. Its four values belong to the library's one shared
// instance: they outlive the window, so the text accepted last is offered at the next opening.
#include "qvview_export.h"

#include <QDialog>
#include <QString>

class QRadioButton;

namespace qv::view {

class QVVIEW_EXPORT frmPub_Find : public QDialog
{
    Q_OBJECT
public:
    // Places the text field ("Qv_Text.QvText") and the buttons ("Qv_Picture.QvPicture").
    // Errors: com::ComError when a control library cannot be loaded.
    explicit frmPub_Find(QWidget *parent = nullptr);
    ~frmPub_Find() override;

    // The shared values: the text accepted last, the field (0 code, 1 name, 2 unit), the match
    // (1 part, 0 whole) and the unload state (0 after "确定", 1 from every opening on).
    QString GetFindName() const;
    qint32 GetRangeKind() const;
    qint32 GetFindKind() const;
    qint32 GetUnloadState() const;

    // Opens the dialog on the stored find text with "2.名称" and "1.模糊查找" chosen and shows it
    // modally through the dialog service. Errors: those of the dialog service.
    void ShowModal();

private:
    void accept() override;

    QWidget *txtFindName = nullptr;
    QRadioButton *opt1 = nullptr;
    QRadioButton *opt2 = nullptr;
    QRadioButton *opt3 = nullptr;
    QRadioButton *optkind1 = nullptr;
    QRadioButton *optKind2 = nullptr;
};

} // namespace qv::view
