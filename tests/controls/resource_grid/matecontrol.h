#pragma once
// The resource grid control as a host places it over the fixture's work 1: created by its
// programmatic identifier, given the context, editable, shown at a size that shows every column.
#include "mateworld.h"

#include "qvmatetable.h"

#include "com/registry.h"

#include <memory>

namespace qv::test {

inline std::unique_ptr<QWidget> placeMateTable(const MateWorld &world)
{
    std::unique_ptr<QWidget> control(com::ControlRegistry::instance().create(QStringLiteral("Qv_MateTable.QvMateTable")));
    auto *mate = static_cast<mate::QvMateTable *>(control.get());
    mate->setPath_App(world.appPath());
    mate->setPath_Data(world.dataPath());
    mate->setWorkDBFullName(world.workDB());
    mate->setWorkID(1);
    mate->setTableClass(QStringLiteral("1"));
    mate->setDeKey(QStringLiteral("DE1"));
    mate->setCanEdit(true);
    mate->resize(1400, 500);
    mate->show();
    return control;
}

} // namespace qv::test
