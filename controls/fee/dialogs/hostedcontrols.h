#pragma once
// The controls of other libraries that the fee dialogs place: the command button, the text field
// and the node tree, created by programmatic identifier through the control registry and called
// late-bound by dispatch ID, as is the fee table the particular rates call back. It holds no
// state and knows nothing of the dialogs' data.
#include <QString>

#include <functional>

class QWidget;

namespace qv::fee {

// Dispatch IDs of the members the dialogs call, as the controls' interfaces number them.
namespace dispatchid {
inline constexpr int kButtonClick = 1;
inline constexpr int kTextText = 0x68030000;
inline constexpr int kTextSelText = 0x6003000B;
inline constexpr int kTextKeyDown = 2;
inline constexpr int kTextChange = 3;
inline constexpr int kTreeLoadTree = 0x6003000F;
inline constexpr int kTreeGetSelectedNodeID = 0x60030016;
inline constexpr int kFeeTableAnalyzInterPolating = 0x600303C3;
inline constexpr int kFeeTableAnalyzeGFLCoe = 0x600303CF;
} // namespace dispatchid

// A "Qv_Picture.QvPicture" button named p_Name with p_Caption; a click runs p_Click as a user
// command (RunCommand, the failure named by p_What). Errors: com::ComError when no library
// registers the control.
QWidget *PlaceButton(QWidget *p_Parent, const QString &p_Name, const QString &p_Caption, const QString &p_What,
                     std::function<void()> p_Click);
// A "Qv_Text.QvText" field named p_Name. Errors: com::ComError as above.
QWidget *PlaceTextField(QWidget *p_Parent, const QString &p_Name);
// A "Qv_Tree.QvTree" named p_Name, read-only (no editing commands). Errors: com::ComError.
QWidget *PlaceTree(QWidget *p_Parent, const QString &p_Name);

// The Text of a text field, and its let (which raises the field's Change when the text changes).
QString FieldText(QWidget *p_Field);
void SetFieldText(QWidget *p_Field, const QString &p_Text);

} // namespace qv::fee
