/*
 * Moves frames over a stream socket, where one call may carry only part of the bytes. Sending
 * encodes a frame and loops in sendAll() until nothing is left; a descriptor goes as ancillary
 * data with the first sendmsg(). receive() makes a single read and queues or closes the
 * descriptors that came with it.
 */
#include "FrameSocket.h"

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

namespace torvel::web
{

bool sendAll (int socket, std::string_view bytes)
{
    while (! bytes.empty())
    {
        const auto sent = ::send (socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);

        if (sent < 0 && errno == EINTR)
            continue;

        // With a send time limit, a socket that stays full ends here with EAGAIN. Part of a frame
        // may already be out, so after false the stream cannot take another frame.
        if (sent <= 0)
            return false;

        bytes.remove_prefix (static_cast<std::size_t> (sent));
    }

    return true;
}

bool sendFrame (int socket, const Frame& frame)
{
    return sendAll (socket, encodeFrame (frame));
}

bool sendFrameWithDescriptor (int socket, const Frame& frame, int descriptor)
{
    const auto bytes = encodeFrame (frame);
    alignas (cmsghdr) char control[CMSG_SPACE (sizeof (int))] {};
    iovec data { const_cast<char*> (bytes.data()), bytes.size() };
    msghdr message {};
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof (control);

    auto* header = CMSG_FIRSTHDR (&message);
    header->cmsg_level = SOL_SOCKET;
    header->cmsg_type = SCM_RIGHTS;
    header->cmsg_len = CMSG_LEN (sizeof (int));
    std::memcpy (CMSG_DATA (header), &descriptor, sizeof (int));

    ssize_t sent = -1;

    do
        sent = ::sendmsg (socket, &message, MSG_NOSIGNAL);
    while (sent < 0 && errno == EINTR);

    // The descriptor went with the first bytes; the rest follow plainly.
    return sent > 0 && sendAll (socket, std::string_view (bytes).substr (static_cast<std::size_t> (sent)));
}

ssize_t receive (int socket, char* buffer, std::size_t size, ReceivedDescriptors* descriptors)
{
    alignas (cmsghdr) char control[CMSG_SPACE (sizeof (int) * maxHeldDescriptors)];
    iovec data { buffer, size };
    msghdr message {};
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof (control);

    const auto numRead = ::recvmsg (socket, &message, MSG_CMSG_CLOEXEC);

    // errno stays as recvmsg() set it, since readFrames() uses it to tell a retry from an end.
    if (numRead < 0)
        return numRead;

    for (auto* header = CMSG_FIRSTHDR (&message); header != nullptr; header = CMSG_NXTHDR (&message, header))
    {
        if (header->cmsg_level != SOL_SOCKET || header->cmsg_type != SCM_RIGHTS)
            continue;

        // cmsg_len counts the header too: where CMSG_LEN (0) is 16 and an int is 4 bytes, 24 means
        // two descriptors.
        const auto count = (header->cmsg_len - CMSG_LEN (0)) / sizeof (int);

        for (std::size_t i = 0; i < count; ++i)
        {
            int descriptor = -1;
            std::memcpy (&descriptor, CMSG_DATA (header) + i * sizeof (int), sizeof (int));

            // The limit includes descriptors still queued from earlier reads; one that is not
            // queued must be closed here or it would leak.
            if (descriptors != nullptr && descriptors->size() < maxHeldDescriptors)
                descriptors->push_back (descriptor);
            else
                ::close (descriptor);
        }
    }

    return numRead;
}

} // namespace torvel::web
