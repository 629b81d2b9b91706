#include "HelperLaunch.h"

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

extern char** environ;

namespace torvel::web
{

namespace
{
    int descriptorArgument (int argc, char** argv, const char* name)
    {
        for (int i = 1; i + 1 < argc; ++i)
            if (std::strcmp (argv[i], name) == 0)
                return std::atoi (argv[i + 1]);

        return -1;
    }
}

pid_t launchWithChannel (const std::string& program, int channel, int events)
{
    // Both first moved above the numbers they go to, so that neither dup2 can
    // overwrite the other's source, and dup2 never goes onto its own number
    // (which would keep close-on-exec set).
    const int highest = helperEventsDescriptor + 1;
    const int movedChannel = ::fcntl (channel, F_DUPFD_CLOEXEC, highest);
    const int movedEvents = events >= 0 ? ::fcntl (events, F_DUPFD_CLOEXEC, highest) : -1;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_adddup2 (&actions, movedChannel, helperChannelDescriptor);

    if (movedEvents >= 0)
        posix_spawn_file_actions_adddup2 (&actions, movedEvents, helperEventsDescriptor);

    posix_spawn_file_actions_addclosefrom_np (&actions, movedEvents >= 0 ? highest : helperChannelDescriptor + 1);

    std::string channelText = std::to_string (helperChannelDescriptor);
    std::string eventsText = std::to_string (helperEventsDescriptor);
    char* argv[] = { const_cast<char*> (program.c_str()),
                     const_cast<char*> ("--channel-fd"), channelText.data(),
                     movedEvents >= 0 ? const_cast<char*> ("--events-fd") : nullptr, eventsText.data(),
                     nullptr };

    pid_t pid = 0;
    const auto result = movedChannel < 0 || (events >= 0 && movedEvents < 0)
                          ? -1
                          : ::posix_spawn (&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy (&actions);

    for (const int moved : { movedChannel, movedEvents })
        if (moved >= 0)
            ::close (moved);

    return result == 0 ? pid : -1;
}

int channelArgument (int argc, char** argv)
{
    return descriptorArgument (argc, argv, "--channel-fd");
}

int eventsArgument (int argc, char** argv)
{
    return descriptorArgument (argc, argv, "--events-fd");
}

} // namespace torvel::web
