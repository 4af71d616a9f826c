#pragma once
// The work database of a grid for as long as the grid shows it: one handle, and the work's
// settings that edits use. The handle keeps the file in write-ahead-log mode with normal sync,
// so that a committed edit costs little more than its own writes; a commit that returned
// survives a crash of the application (a crash of the system or a power loss may lose the
// commits since the last checkpoint, never the file). Both are taken again when the grid is laid
// out or loaded: the same path keeps its handle, another path opens anew.
#include "matecontext.h"

#include "dao/database.h"
#include "foundation/mateprice.h"

#include <QString>
#include <optional>

namespace qv::mate {

struct EditSettings
{
    WorkPriceSettings prices; // the tax method and "除税位数"
    int sjDigits = 0;         // "计税位数": decimals of the price without VAT split off an entered price
    QString calcFormula;      // "MateCalcWffs": the price formula over the calculation items
};

class WorkSession
{
public:
    // Opens the work database of ctx (keeping the handle held for the same path), sets its
    // commit mode and reads the settings of ctx.workID.
    // Errors: dao::DaoError (the file cannot be opened, no KeyInfo table); the session is then closed.
    void open(const MateContext &ctx);
    bool isOpen() const { return m_db.isOpen(); }
    // Errors: MateTableError when the session is not open.
    const dao::Database &db() const;
    const EditSettings &settings() const { return m_settings; }
    // Copies what the write-ahead log holds into the file as far as no reader prevents it, without
    // waiting; nothing to do when the handle changed no row since a checkpoint that copied the
    // whole log (a checkpoint is parsed anew at every run, which cost a load a sixth of its
    // time). Never fails.
    void checkpoint() noexcept;
    void close();

private:
    dao::Database m_db;
    EditSettings m_settings;
    // The handle's count of changed rows at the last checkpoint that left nothing in the log.
    std::optional<qint64> m_changesCopied;
};

} // namespace qv::mate
