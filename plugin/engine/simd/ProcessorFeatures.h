#pragma once

namespace torvel
{
/** Whether this processor runs AVX2: the compiler's own check of the
    instructions and of the operating system's saving of the wide registers.
    A choice made while the library's constructors run may come before the
    compiler's own start-up has filled in the processor's features, so this
    asks for them first. For baseline code only: the AVX2 files never ask. */
inline bool runsAvx2() noexcept
{
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx2");
}
} // namespace torvel
