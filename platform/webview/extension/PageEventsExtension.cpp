// The web view's extension inside WebKit's web process, loaded by the helper
// from the extension's own folder (HelperLaunch.h): it asks the helper's view
// for the plug-in's event socket when its page is created, then reads the page events
// the plug-in writes there (FrameKind::pageEvent, FrameCodec.h) on the web
// process's main loop and hands each one to the page object, as
// window.__JUCE__.backend.emitByBackend (eventId, jsonText).
//
// So an event costs the web process one wake-up and a function call: no
// script to compile, no reply, and no wake-up of the helper, which relays
// every other frame. Events arrive in the order they were written; one that
// finds no page object (a page still loading) is dropped, as a script would
// be. A corrupt stream or the socket's end stops the reading for good.

#include "FrameCodec.h"
#include "FrameSocket.h"
#include "HelperLaunch.h"

#include <gio/gunixfdlist.h>
#include <glib-unix.h>
#include <webkit2/webkit-web-extension.h>

#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace
{
using torvel::web::Frame;
using torvel::web::FrameKind;

struct EventReader
{
    WebKitWebPage* page = nullptr;
    int socket = -1;
    torvel::web::FrameDecoder decoder;
    // The page object's emitByBackend, looked up once per document: finding
    // it costs more than the call.
    JSCValue* emit = nullptr;
    gulong clearedHandler = 0;
};

void forgetEmit (EventReader* reader)
{
    g_clear_object (&reader->emit);
}

// A new document (or a navigation) clears the window object and its page object.
void onWindowObjectCleared (WebKitScriptWorld*, WebKitWebPage* page, WebKitFrame*, gpointer data)
{
    auto* reader = static_cast<EventReader*> (data);

    if (page == reader->page)
        forgetEmit (reader);
}

// window.__JUCE__.backend.emitByBackend in the page's own world (where a
// script from the helper runs), or null while the page has no page object.
JSCValue* findEmit (WebKitWebPage* page)
{
    // The frame API is deprecated for site isolation, which this view never uses.
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    JSCContext* context = webkit_frame_get_js_context (webkit_web_page_get_main_frame (page));
    G_GNUC_END_IGNORE_DEPRECATIONS

    JSCValue* found = nullptr;
    JSCValue* pageObject = jsc_context_get_value (context, "__JUCE__");

    if (jsc_value_is_object (pageObject))
    {
        JSCValue* backend = jsc_value_object_get_property (pageObject, "backend");

        if (jsc_value_is_object (backend))
        {
            JSCValue* emit = jsc_value_object_get_property (backend, "emitByBackend");

            if (jsc_value_is_function (emit))
                found = emit;
            else
                g_object_unref (emit);
        }

        g_object_unref (backend);
    }

    jsc_context_clear_exception (context);
    g_object_unref (pageObject);
    g_object_unref (context);
    return found;
}

void deliver (EventReader* reader, const Frame& frame)
{
    const auto parts = frame.kind == FrameKind::pageEvent ? torvel::web::splitBody (frame.body) : std::nullopt;

    if (! parts.has_value())
        return;

    if (reader->emit == nullptr)
        reader->emit = findEmit (reader->page);

    if (reader->emit == nullptr)
        return;

    // The payload runs to the body's end, so its text ends where the body's does.
    const std::string eventId (parts->first);
    g_object_unref (jsc_value_function_call (reader->emit,
                                             G_TYPE_STRING, eventId.c_str(),
                                             G_TYPE_STRING, parts->second.data(),
                                             G_TYPE_NONE));

    // A payload the page object refused (it throws before any listener runs)
    // leaves nothing behind for the next event.
    jsc_context_clear_exception (jsc_value_get_context (reader->emit));
}

void stopReading (EventReader* reader)
{
    g_signal_handler_disconnect (webkit_script_world_get_default(), reader->clearedHandler);
    forgetEmit (reader);
    ::close (reader->socket);
    g_object_unref (reader->page);
    delete reader;
}

gboolean onReadable (gint fd, GIOCondition, gpointer data)
{
    auto* reader = static_cast<EventReader*> (data);

    switch (torvel::web::readFrames (fd, reader->decoder, [reader] (const Frame& frame) { deliver (reader, frame); }))
    {
        case torvel::web::SocketRead::open:
            return G_SOURCE_CONTINUE;

        case torvel::web::SocketRead::corrupt:
            g_warning ("web view events: corrupt event socket, no more events");
            break;

        case torvel::web::SocketRead::ended:
            break;
    }

    stopReading (reader);
    return G_SOURCE_REMOVE;
}

void onSocketReply (GObject* source, GAsyncResult* result, gpointer)
{
    auto* page = WEBKIT_WEB_PAGE (source);
    WebKitUserMessage* reply = webkit_web_page_send_message_to_view_finish (page, result, nullptr);

    if (reply == nullptr)
        return;

    GUnixFDList* descriptors = webkit_user_message_get_fd_list (reply);
    const int socket = descriptors != nullptr && g_unix_fd_list_get_length (descriptors) == 1
                         ? g_unix_fd_list_get (descriptors, 0, nullptr) : -1;
    g_object_unref (reply);

    if (socket < 0)
        return;

    ::fcntl (socket, F_SETFD, FD_CLOEXEC);
    ::fcntl (socket, F_SETFL, ::fcntl (socket, F_GETFL) | O_NONBLOCK);

    auto* reader = new EventReader();
    reader->page = WEBKIT_WEB_PAGE (g_object_ref (page));
    reader->socket = socket;
    reader->clearedHandler = g_signal_connect (webkit_script_world_get_default(), "window-object-cleared",
                                               G_CALLBACK (onWindowObjectCleared), reader);
    g_unix_fd_add (socket, static_cast<GIOCondition> (G_IO_IN | G_IO_HUP | G_IO_ERR), onReadable, reader);
}

void onPageCreated (WebKitWebExtension*, WebKitWebPage* page, gpointer)
{
    webkit_web_page_send_message_to_view (page, webkit_user_message_new (torvel::web::pageEventsRequest, nullptr),
                                          nullptr, onSocketReply, nullptr);
}
} // namespace

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize (WebKitWebExtension* extension)
{
    g_signal_connect (extension, "page-created", G_CALLBACK (onPageCreated), nullptr);
}
