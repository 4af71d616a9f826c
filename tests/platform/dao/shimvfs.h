#pragma once
// A test VFS over the default one: counts and fails writes, opens database files read-only,
// reports refused locks. While an instance lives it is the default VFS of connections opened then.
#include <functional>

namespace qv::test {

class ShimVfs
{
public:
    ShimVfs();
    ~ShimVfs();
    ShimVfs(const ShimVfs &) = delete;
    ShimVfs &operator=(const ShimVfs &) = delete;

    enum class WriteFault { IO, Full };
    // The n-th write from now (counting every file) fails with a disk I/O error, or as a full
    // disk; 0: none fails.
    void failWrite(int n, WriteFault fault = WriteFault::IO);
    // Writes done since the last failWrite or since construction.
    int writes() const;
    // Main database files opened while set are opened read-only, as for a write-protected file.
    void setReadOnly(bool readOnly);
    // Called each time a lock request is refused because another connection holds the file.
    void setOnBusy(std::function<void()> onBusy);
};

} // namespace qv::test
