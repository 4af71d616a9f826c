// A control library of the tests, built twice (QvProbeA, QvProbeB) from this one source: its only
// member shows the foundation's engine of the library that holds it.
#include "com/control.h"
#include "com/dispatch.h"
#include "com/registry.h"
#include "foundation/keyinfo.h"

namespace qv::probe {

class EngineProbe : public qv::com::Control
{
    Q_OBJECT
public:
    using Control::Control;

    // The address of this library's engine, and its busy timeout.
    qint64 Engine() const { return qint64(reinterpret_cast<quintptr>(&qv::m_DBEngine())); }
    qint32 BusyTimeout() const { return qv::m_DBEngine().busyTimeout(); }
    void setBusyTimeout(qint32 milliseconds) { qv::m_DBEngine().setBusyTimeout(milliseconds); }

    static qv::com::DispatchTable dispatchTable()
    {
        return qv::com::DispatchBuilder<EngineProbe>()
            .get(1, QStringLiteral("Engine"), &EngineProbe::Engine)
            .property(2, QStringLiteral("BusyTimeout"), &EngineProbe::BusyTimeout, &EngineProbe::setBusyTimeout)
            .table();
    }
};

namespace {
const qv::com::DispatchRegistration registration(&EngineProbe::staticMetaObject, &EngineProbe::dispatchTable);
} // namespace

} // namespace qv::probe

QV_COM_CONTROL_LIBRARY(registry)
{
    registry.registerClass<qv::probe::EngineProbe>(QStringLiteral(QV_PROBE_LIBRARY ".EngineProbe"));
}

#include "engineprobe.moc"
