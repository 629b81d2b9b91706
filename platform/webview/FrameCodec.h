#pragma once

// Length-prefixed frames carried between the plug-in and its web view helper
// program, and from the plug-in to the page's web process on the event socket
// (see PageEventsExtension.cpp). Plain C++ with no framework types: the helper
// and the web process extension link it too.
//
// Layout of one frame, all integers little-endian:
//   uint32 size   number of bytes that follow (kind + id + body)
//   uint8  kind   a FrameKind
//   uint32 id     request number the reply refers to (0 when unused)
//   bytes  body   size - 5 bytes

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace torvel::web
{

enum class FrameKind : std::uint8_t
{
    // plug-in -> helper
    configure = 1,       // body: user script injected at document start
    navigate,            // body: address
    evaluate,            // body: script to run in the page
    resourceFound,       // id: request; body: mime type, '\0', data
    resourceMissing,     // id: request
    allowNavigation,     // id: request
    refuseNavigation,    // id: request
    quit,
    eventSocket,         // passes, as its one descriptor (SCM_RIGHTS), a new event socket for
                         // the next web process that asks; no descriptor: none is coming
    endWebProcess,       // the page's web process reads nothing any more: end it

    // helper -> plug-in
    plugReady = 64,      // body: decimal X11 window id of the helper's plug
    pageMessage,         // body: text the page posted
    resourceRequest,     // id: request; body: path under the provider root
    navigationRequest,   // id: request; body: address
    newWindowRequest,    // body: address (never opened)
    loadFinished,        // body: address
    pageEventsConnected, // the page's web process reads the event socket offered last from now on
    webProcessEnded,     // the page's web process has ended (its event socket is read no more);
                         // body: why, "crashed", "memory" or "ended"

    // plug-in -> the page's web process, on the event socket
    pageEvent = 96       // body: event id, '\0', the payload as JSON text
};

struct Frame
{
    FrameKind kind {};
    std::uint32_t id = 0;
    std::string body;
};

/** Bytes of one whole frame. */
std::string encodeFrame (const Frame& frame);

/** A body of two parts, as resourceFound and pageEvent carry: the first part
    (which holds no '\0'), '\0', then the second. */
std::string joinBody (std::string_view first, std::string_view second);

/** The two parts of such a body, or nothing when it has no '\0'. The second
    part runs to the body's end. */
std::optional<std::pair<std::string_view, std::string_view>> splitBody (std::string_view body);

/** Collects bytes as they arrive, in pieces of any size, and hands out whole
    frames in order. A size that is impossible (below 5 or above the limit)
    means the stream is corrupt: the decoder then stops for good. */
class FrameDecoder
{
public:
    static constexpr std::uint32_t maxFrameBytes = 256u * 1024u * 1024u;

    void append (const char* data, std::size_t numBytes);
    void append (std::string_view bytes) { append (bytes.data(), bytes.size()); }

    /** The next whole frame, or nothing until more bytes arrive. */
    std::optional<Frame> next();

    bool hasFailed() const noexcept { return failed; }

private:
    std::string pending;
    std::size_t readPosition = 0;
    bool failed = false;
};

} // namespace torvel::web
