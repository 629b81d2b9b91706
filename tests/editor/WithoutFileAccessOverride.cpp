/*
 * Clears two file capabilities for the calling thread, then restores the saved sets, so
 * construction and destruction belong on one thread.
 */
#include "WithoutFileAccessOverride.h"

#include <sys/syscall.h>
#include <unistd.h>

namespace torvel::testing
{
WithoutFileAccessOverride::WithoutFileAccessOverride()
{
    header.version = _LINUX_CAPABILITY_VERSION_3;
    header.pid = 0; // this thread

    if (syscall (SYS_capget, &header, saved) != 0)
        return;

    __user_cap_data_struct reduced[2] = { saved[0], saved[1] };
    // Only effective bits go; the permitted ones stay, which lets the destructor raise them again.
    reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
    lowered = syscall (SYS_capset, &header, reduced) == 0;
}

WithoutFileAccessOverride::~WithoutFileAccessOverride()
{
    if (lowered)
        syscall (SYS_capset, &header, saved);
}
} // namespace torvel::testing
