#pragma once

#include <cstdint>

// Counts heap allocations, frees and lock waits made by the current thread while an audit
// is open. Only the unit-test binary carries the hooks behind it.
namespace AudioThreadAudit
{
struct Counts
{
    std::int64_t allocations = 0;
    // Blocks given back through free (operator delete too, outside ThreadSanitizer).
    std::int64_t frees = 0;
    std::int64_t lockWaits = 0;
    // The longest of those waits, in nanoseconds.
    std::int64_t longestLockWaitNs = 0;
};

// False in the ThreadSanitizer build, whose runtime owns operator new; the C allocation
// functions (malloc and its kin) are counted in every build.
bool countsOperatorNew() noexcept;

class Scope
{
public:
    Scope();
    ~Scope();
    Counts counts() const;

private:
    Counts atStart;
};
} // namespace AudioThreadAudit
