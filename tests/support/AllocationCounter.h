#pragma once

// Counts heap allocations made by the current thread while a scope is armed, to
// prove that the audio path allocates nothing. Link AllocationCounter.cpp into
// the test executable: it replaces the global operator new.
namespace torvel::testing
{
class AllocationScope
{
public:
    AllocationScope() noexcept;
    ~AllocationScope();

    /** Allocations made by this thread since the scope was created. */
    long count() const noexcept;

private:
    long start;
};
} // namespace torvel::testing
