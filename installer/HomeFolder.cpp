/*
 * Tries HOME, then the account's password entry, and puts both through the same test for a leading
 * '/'.
 */
#include "HomeFolder.h"

#include <cstdlib>
#include <vector>

#include <pwd.h>
#include <unistd.h>

namespace vek::app
{

namespace
{
    std::optional<juce::File> absoluteFolder (const char* path)
    {
        if (path == nullptr || path[0] != '/')
            return std::nullopt;

        return juce::File (juce::CharPointer_UTF8 (path));
    }
}

std::optional<juce::File> homeFolder()
{
    if (auto home = absoluteFolder (std::getenv ("HOME")))
        return home;

    // The reentrant form: the wizard's painting asks too, beside its worker thread.
    struct passwd entry {};
    struct passwd* account = nullptr;
    // Holds the text that pw_dir points to, so it must outlive the last use of account.
    std::vector<char> strings (16384);

    // A missing account is no error to getpwuid_r: it returns 0 and leaves account null.
    if (::getpwuid_r (::getuid(), &entry, strings.data(), strings.size(), &account) != 0 || account == nullptr)
        return std::nullopt;

    return absoluteFolder (account->pw_dir);
}

} // namespace vek::app
