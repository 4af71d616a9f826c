#pragma once
// Writes the files a database carries in its table WithData into a folder.
// Never writes outside that folder; it does not create the folder.
#include <QString>

namespace qv {

// Writes each WithData row (table order) as the whole file p_Path + Name, replacing an existing
// file atomically (a temporary file in the same folder renamed over it, so a failure leaves the
// old file). An existing file is first confirmed ("导入的文件[name]已经存在，是否覆盖！", Yes/No,
// "No" skips the row) unless p_NoAsk. With p_Delete every row is deleted afterwards.
// Errors (dao::DaoError, naming the file and the row): no table WithData; a row whose Name or
// WithData is null; a Name that is empty, "." or "..", holds a separator or a drive colon (it
// would leave the folder: nothing is written for it); a link in the target's place (nothing is
// written through it); a target that cannot be written. Files written for earlier rows stay,
// later rows are not written, and no row is deleted.
void ExtractWithData(const QString &p_Path, const QString &p_DBFullName, bool p_Delete, bool p_NoAsk);

} // namespace qv
