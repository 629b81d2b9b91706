/*
 * Starts a program with one socket at a fixed descriptor number and, on that program's side, reads
 * the number back from its arguments. The file actions act in the child, so the caller's own
 * descriptors keep their numbers.
 */
#include "HelperLaunch.h"

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

extern char** environ;

namespace torvel::web
{

pid_t launchWithChannel (const std::string& program, int channel)
{
    // First moved above descriptor 3, so that dup2 never goes onto its own
    // number (which would keep close-on-exec set).
    const int moved = ::fcntl (channel, F_DUPFD_CLOEXEC, helperChannelDescriptor + 1);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_adddup2 (&actions, moved, helperChannelDescriptor);
    // Has to follow the dup2, whose source it closes.
    posix_spawn_file_actions_addclosefrom_np (&actions, helperChannelDescriptor + 1);

    std::string channelText = std::to_string (helperChannelDescriptor);
    char* argv[] = { const_cast<char*> (program.c_str()), const_cast<char*> ("--channel-fd"), channelText.data(), nullptr };

    pid_t pid = 0;
    // Without a moved copy nothing is spawned and the caller gets -1.
    const auto result = moved < 0 ? -1 : ::posix_spawn (&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy (&actions);

    if (moved >= 0)
        ::close (moved);

    return result == 0 ? pid : -1;
}

int channelArgument (int argc, char** argv)
{
    // Stops one short of the end, so a flag with no value after it gives -1.
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp (argv[i], "--channel-fd") == 0)
            return std::atoi (argv[i + 1]);

    return -1;
}

} // namespace torvel::web
