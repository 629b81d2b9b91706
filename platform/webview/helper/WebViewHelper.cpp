// The web view helper program: one GTK plug holding one WebKit view, embedded
// by the plug-in's editor through XEmbed. It talks to the plug-in only over the
// socket it inherits (--channel-fd N), in frames (FrameCodec.h), and decides
// nothing itself: every resource, navigation and page message goes to the
// plug-in, which answers, and when the page's web process ends it says so and
// waits to be told what to load. Event sockets the plug-in passes it over the
// channel it only hands on, each to the one web process that asks for it, to
// the extension it loads from the extension's own folder into that process
// (PageEventsExtension.cpp), which reads the plug-in's events there. The
// channel stays its own: WebKit's processes, started from here, never inherit it.

#include "CloseOnExec.h"
#include "FrameCodec.h"
#include "FrameSocket.h"
#include "HelperLaunch.h"
#include "KeyboardFocus.h"
#include "PlugLook.h"
#include "SanitizerRuntime.h"

#include <gio/gunixfdlist.h>
#include <gtk/gtk.h>
#include <gtk/gtkx.h>
#include <glib-unix.h>
#include <webkit2/webkit2.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

namespace
{
using torvel::web::Frame;
using torvel::web::FrameKind;

constexpr const char* schemeName = "juce";
constexpr const char* providerRoot = "juce://juce.backend/";
constexpr const char* messageHandlerName = "__juce__";

struct Helper
{
    int channel = -1;
    int events = -1;   // the event socket for the next web process that asks, or -1
    torvel::web::FrameDecoder decoder;
    torvel::web::ReceivedDescriptors received;
    GtkWidget* plug = nullptr;
    WebKitWebView* view = nullptr;
    WebKitUserContentManager* contentManager = nullptr;
    std::uint32_t lastRequestId = 0;
    std::map<std::uint32_t, WebKitURISchemeRequest*> pendingResources;
    std::map<std::uint32_t, WebKitPolicyDecision*> pendingDecisions;
    bool quitting = false;
};

Helper helper;

// Ends the main loop, or, when asked before it has started (the plug-in went
// away while the helper was still starting), keeps it from starting at all.
void quit()
{
    helper.quitting = true;

    if (gtk_main_level() > 0)
        gtk_main_quit();
}

void send (FrameKind kind, std::uint32_t id, const std::string& body)
{
    // The plug-in has gone: nothing is left to show for.
    if (! torvel::web::sendFrame (helper.channel, { kind, id, body }))
        quit();
}

//==============================================================================
void onResourceRequested (WebKitURISchemeRequest* request, gpointer)
{
    const std::string uri = webkit_uri_scheme_request_get_uri (request);
    const std::string root = providerRoot;

    if (uri.compare (0, root.size(), root) != 0)
    {
        GError* error = g_error_new_literal (G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "unknown host");
        webkit_uri_scheme_request_finish_error (request, error);
        g_error_free (error);
        return;
    }

    // The provider sees the path with its leading "/" (and any query).
    const auto id = ++helper.lastRequestId;
    helper.pendingResources[id] = WEBKIT_URI_SCHEME_REQUEST (g_object_ref (request));
    send (FrameKind::resourceRequest, id, uri.substr (root.size() - 1));
}

void finishResource (const Frame& frame)
{
    const auto found = helper.pendingResources.find (frame.id);

    if (found == helper.pendingResources.end())
        return;

    auto* request = found->second;
    helper.pendingResources.erase (found);

    std::string mimeType;
    std::string_view data;
    guint status = 404;

    if (const auto parts = frame.kind == FrameKind::resourceFound ? torvel::web::splitBody (frame.body) : std::nullopt)
    {
        mimeType = parts->first;
        data = parts->second;
        status = 200;
    }

    GBytes* bytes = g_bytes_new (data.data(), data.size());
    GInputStream* stream = g_memory_input_stream_new_from_bytes (bytes);
    WebKitURISchemeResponse* response = webkit_uri_scheme_response_new (stream, static_cast<gint64> (data.size()));
    webkit_uri_scheme_response_set_status (response, status, status == 200 ? "OK" : "Not Found");

    if (! mimeType.empty())
        webkit_uri_scheme_response_set_content_type (response, mimeType.c_str());

    webkit_uri_scheme_request_finish_with_response (request, response);
    g_object_unref (response);
    g_object_unref (stream);
    g_bytes_unref (bytes);
    g_object_unref (request);
}

//==============================================================================
std::string requestUri (WebKitPolicyDecision* decision)
{
    auto* action = webkit_navigation_policy_decision_get_navigation_action (WEBKIT_NAVIGATION_POLICY_DECISION (decision));
    auto* request = webkit_navigation_action_get_request (action);
    const char* uri = request != nullptr ? webkit_uri_request_get_uri (request) : nullptr;
    return uri != nullptr ? uri : "";
}

gboolean onDecidePolicy (WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer)
{
    if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION)
    {
        send (FrameKind::newWindowRequest, 0, requestUri (decision));
        webkit_policy_decision_ignore (decision);
        return TRUE;
    }

    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION)
        return FALSE;

    // Held until the plug-in decides.
    const auto id = ++helper.lastRequestId;
    helper.pendingDecisions[id] = WEBKIT_POLICY_DECISION (g_object_ref (decision));
    send (FrameKind::navigationRequest, id, requestUri (decision));
    return TRUE;
}

void finishDecision (const Frame& frame)
{
    const auto found = helper.pendingDecisions.find (frame.id);

    if (found == helper.pendingDecisions.end())
        return;

    auto* decision = found->second;
    helper.pendingDecisions.erase (found);

    if (frame.kind == FrameKind::allowNavigation)
        webkit_policy_decision_use (decision);
    else
        webkit_policy_decision_ignore (decision);

    g_object_unref (decision);
}

GtkWidget* onCreateWindow (WebKitWebView*, WebKitNavigationAction* action, gpointer)
{
    // Scripted window.open arrives here (a link with a target arrives at the
    // new-window decision, which is always refused). A second window never opens.
    auto* request = webkit_navigation_action_get_request (action);
    const char* uri = request != nullptr ? webkit_uri_request_get_uri (request) : nullptr;
    send (FrameKind::newWindowRequest, 0, uri != nullptr ? uri : "");
    return nullptr;
}

void onLoadChanged (WebKitWebView* view, WebKitLoadEvent event, gpointer)
{
    if (event == WEBKIT_LOAD_FINISHED)
    {
        const char* uri = webkit_web_view_get_uri (view);
        send (FrameKind::loadFinished, 0, uri != nullptr ? uri : "");
    }
}

void onScriptMessage (WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer)
{
    JSCValue* value = webkit_javascript_result_get_js_value (result);

    if (! jsc_value_is_string (value))
        return;

    gchar* text = jsc_value_to_string (value);
    send (FrameKind::pageMessage, 0, text != nullptr ? text : "");
    g_free (text);
}

//==============================================================================
// The extension asks for the event socket when its page is created, and gets
// the one the plug-in passed last, if it is still here: each socket goes to one
// web process only (what a successor read could start mid-frame).
gboolean onUserMessage (WebKitWebView*, WebKitUserMessage* message, gpointer)
{
    if (std::strcmp (webkit_user_message_get_name (message), torvel::web::pageEventsRequest) != 0)
        return FALSE;

    GUnixFDList* descriptors = nullptr;

    if (helper.events >= 0)
    {
        descriptors = g_unix_fd_list_new();

        if (g_unix_fd_list_append (descriptors, helper.events, nullptr) < 0)
            g_clear_object (&descriptors);
    }

    webkit_user_message_send_reply (message, webkit_user_message_new_with_fd_list (torvel::web::pageEventsRequest, nullptr, descriptors));

    if (descriptors != nullptr)
    {
        // The reply holds its own copy: once that web process has gone, the
        // plug-in's writes fail at once.
        g_object_unref (descriptors);
        ::close (helper.events);
        helper.events = -1;
        send (FrameKind::pageEventsConnected, 0, {});
    }

    return TRUE;
}

// A new event socket from the plug-in (none when it could not make one)
// replaces any the helper still holds.
void takeEventSocket()
{
    if (helper.events >= 0)
        ::close (helper.events);

    helper.events = -1;

    if (! helper.received.empty())
    {
        helper.events = helper.received.front();
        helper.received.pop_front();
    }
}

void onWebProcessTerminated (WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer)
{
    const char* why = reason == WEBKIT_WEB_PROCESS_CRASHED ? "crashed"
                    : reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT ? "memory"
                    : "ended";
    send (FrameKind::webProcessEnded, 0, why);
}

// Loads extensions from the folder beside the helper that holds the program's
// extension alone, when it is there.
void loadPageEventsExtension (WebKitWebContext* context)
{
    gchar* self = g_file_read_link ("/proc/self/exe", nullptr);

    if (self == nullptr)
        return;

    gchar* programFolder = g_path_get_dirname (self);
    gchar* folder = g_build_filename (programFolder, torvel::web::pageEventsFolderName, nullptr);
    gchar* module = g_build_filename (folder, torvel::web::pageEventsModuleName, nullptr);

    if (g_file_test (module, G_FILE_TEST_IS_REGULAR))
        webkit_web_context_set_web_extensions_directory (context, folder);

    g_free (module);
    g_free (folder);
    g_free (programFolder);
    g_free (self);
}

//==============================================================================
void handleFrame (const Frame& frame)
{
    switch (frame.kind)
    {
        case FrameKind::configure:
        {
            auto* script = webkit_user_script_new (frame.body.c_str(),
                                                   WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                   WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START,
                                                   nullptr, nullptr);
            webkit_user_content_manager_remove_all_scripts (helper.contentManager);
            webkit_user_content_manager_add_script (helper.contentManager, script);
            webkit_user_script_unref (script);
            break;
        }

        case FrameKind::navigate:
            // A load may start WebKit's processes.
            torvel::web::markEveryDescriptorCloseOnExec();
            webkit_web_view_load_uri (helper.view, frame.body.c_str());
            break;

        case FrameKind::evaluate:
            webkit_web_view_evaluate_javascript (helper.view, frame.body.data(), static_cast<gssize> (frame.body.size()),
                                                 nullptr, nullptr, nullptr, nullptr, nullptr);
            break;

        case FrameKind::resourceFound:
        case FrameKind::resourceMissing:
            finishResource (frame);
            break;

        case FrameKind::allowNavigation:
        case FrameKind::refuseNavigation:
            finishDecision (frame);
            break;

        case FrameKind::eventSocket:
            takeEventSocket();
            break;

        case FrameKind::endWebProcess:
            webkit_web_view_terminate_web_process (helper.view);
            break;

        case FrameKind::quit:
            quit();
            break;

        default:
            break; // frames of the other direction, or unknown: ignored
    }
}

gboolean onChannelReadable (gint fd, GIOCondition, gpointer)
{
    switch (torvel::web::readFrames (fd, helper.decoder, handleFrame, &helper.received))
    {
        case torvel::web::SocketRead::open:
            return G_SOURCE_CONTINUE;

        case torvel::web::SocketRead::corrupt:
            std::fprintf (stderr, "web view helper: corrupt channel, quitting\n");
            break;

        case torvel::web::SocketRead::ended:
            break;
    }

    quit();
    return G_SOURCE_REMOVE;
}

//==============================================================================
void createView()
{
    torvel::web::preferDarkTheme();
    auto* context = webkit_web_context_new_ephemeral();
    loadPageEventsExtension (context);
    webkit_web_context_register_uri_scheme (context, schemeName, onResourceRequested, nullptr, nullptr);
    webkit_security_manager_register_uri_scheme_as_secure (webkit_web_context_get_security_manager (context), schemeName);

    helper.contentManager = webkit_user_content_manager_new();
    g_signal_connect (helper.contentManager, "script-message-received::__juce__", G_CALLBACK (onScriptMessage), nullptr);
    webkit_user_content_manager_register_script_message_handler (helper.contentManager, messageHandlerName);

    helper.view = WEBKIT_WEB_VIEW (g_object_new (WEBKIT_TYPE_WEB_VIEW,
                                                 "web-context", context,
                                                 "user-content-manager", helper.contentManager,
                                                 nullptr));
    g_object_unref (context);

    auto* settings = webkit_web_view_get_settings (helper.view);
    webkit_settings_set_hardware_acceleration_policy (settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    // Lets scripted window.open reach the plug-in as a new-window request.
    webkit_settings_set_javascript_can_open_windows_automatically (settings, TRUE);
    webkit_settings_set_enable_developer_extras (settings, FALSE);

    const auto [red, green, blue] = torvel::web::viewBackground;
    const GdkRGBA background { red / 255.0, green / 255.0, blue / 255.0, 1.0 };
    webkit_web_view_set_background_color (helper.view, &background);

    g_signal_connect (helper.view, "decide-policy", G_CALLBACK (onDecidePolicy), nullptr);
    g_signal_connect (helper.view, "create", G_CALLBACK (onCreateWindow), nullptr);
    g_signal_connect (helper.view, "load-changed", G_CALLBACK (onLoadChanged), nullptr);
    g_signal_connect (helper.view, "user-message-received", G_CALLBACK (onUserMessage), nullptr);
    g_signal_connect (helper.view, "web-process-terminated", G_CALLBACK (onWebProcessTerminated), nullptr);

    helper.plug = gtk_plug_new (0);
    torvel::web::showBackgroundFromTheStart (helper.plug, torvel::web::viewBackground);
    gtk_container_add (GTK_CONTAINER (helper.plug), GTK_WIDGET (helper.view));
    torvel::web::keepKeyboardFocusInPage (helper.plug, GTK_WIDGET (helper.view));
    torvel::web::followKeyboardFocus (helper.plug);
    gtk_widget_show_all (helper.plug);
}

} // namespace

int main (int argc, char** argv)
{
    helper.channel = torvel::web::channelArgument (argc, argv);

    if (helper.channel < 0)
    {
        std::fprintf (stderr, "usage: %s --channel-fd N\n", argv[0]);
        return 2;
    }

    // Never inherited by WebKit's processes: one of them holding a copy could
    // speak for the helper (nor is anything else of the helper's: CloseOnExec.h).
    if (::fcntl (helper.channel, F_SETFD, FD_CLOEXEC) != 0)
    {
        std::fprintf (stderr, "web view helper: the channel cannot be kept to itself\n");
        return 1;
    }

    torvel::web::preloadSanitizerRuntimeInWebKitProcesses();
    gdk_set_allowed_backends ("x11");

    if (! gtk_init_check (&argc, &argv))
    {
        std::fprintf (stderr, "web view helper: no display\n");
        return 1;
    }

    createView();
    g_unix_fd_add (helper.channel, static_cast<GIOCondition> (G_IO_IN | G_IO_HUP | G_IO_ERR), onChannelReadable, nullptr);

    // The plug's window and its XEmbed information must be on the display before the plug-in
    // embeds it: read too early, the plug counts as one that speaks no XEmbed, and is never
    // given the keyboard.
    gdk_display_sync (gdk_display_get_default());
    send (FrameKind::plugReady, 0, std::to_string (static_cast<unsigned long> (gtk_plug_get_id (GTK_PLUG (helper.plug)))));

    if (! helper.quitting)
        gtk_main();

    return 0;
}
