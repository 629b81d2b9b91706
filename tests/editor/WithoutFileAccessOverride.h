#pragma once

#include <linux/capability.h>

namespace torvel::testing
{
/** While alive, the calling thread alone (the kernel keeps capabilities per
    thread) loses the superuser's rights to read, write and search files
    whatever their permissions say, so a file made unreadable is unreadable to
    it even when the tests run as root. Where the thread never had those rights
    it changes nothing. */
class WithoutFileAccessOverride
{
public:
    WithoutFileAccessOverride();
    ~WithoutFileAccessOverride();

    WithoutFileAccessOverride (const WithoutFileAccessOverride&) = delete;
    WithoutFileAccessOverride& operator= (const WithoutFileAccessOverride&) = delete;

private:
    __user_cap_header_struct header {};
    __user_cap_data_struct saved[2] {};
    bool lowered = false;
};
} // namespace torvel::testing
