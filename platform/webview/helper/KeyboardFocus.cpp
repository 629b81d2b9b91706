#include "KeyboardFocus.h"

#include <optional>
#include <utility>

namespace torvel::web
{
namespace
{
// One key press, told apart from any other by what the X server stamped on it.
struct Press
{
    guint32 time = 0;
    guint16 keycode = 0;
    guint state = 0;

    bool operator== (const Press&) const = default;
};

struct FocusKeeper
{
    GtkWidget* plug = nullptr;
    GtkWidget* view = nullptr;
    GdkEvent* lastTab = nullptr;   // copy of the view's last key press when it was Tab
    std::optional<Press> wrapped;  // the press last given again
};

// Tab or Shift+Tab: the keys that move the page's focus (with Ctrl or Alt they do not).
bool isTab (const GdkEventKey& key)
{
    constexpr guint otherModifiers = GDK_CONTROL_MASK | GDK_MOD1_MASK | GDK_SUPER_MASK | GDK_META_MASK;
    const bool tabKey = key.keyval == GDK_KEY_Tab || key.keyval == GDK_KEY_KP_Tab || key.keyval == GDK_KEY_ISO_Left_Tab;
    return tabKey && (key.state & otherModifiers) == 0;
}

bool goesBackward (const GdkEventKey& key)
{
    return key.keyval == GDK_KEY_ISO_Left_Tab || (key.state & GDK_SHIFT_MASK) != 0;
}

Press pressOf (const GdkEventKey& key)
{
    return { key.time, key.hardware_keycode, key.state };
}

bool viewHoldsFocus (const FocusKeeper& keeper)
{
    return gtk_window_get_focus (GTK_WINDOW (keeper.plug)) == keeper.view;
}

gboolean rememberTab (GtkWidget*, GdkEventKey* key, gpointer data)
{
    auto& keeper = *static_cast<FocusKeeper*> (data);

    if (keeper.lastTab != nullptr)
        gdk_event_free (std::exchange (keeper.lastTab, nullptr));

    if (isTab (*key))
        keeper.lastTab = gdk_event_copy (reinterpret_cast<GdkEvent*> (key));

    return FALSE; // WebKit handles the key as ever
}

gboolean giveTabAgain (gpointer data)
{
    auto& keeper = *static_cast<FocusKeeper*> (data);

    if (keeper.lastTab != nullptr && viewHoldsFocus (keeper))
    {
        // The view remembers the press anew as it gets it: this copy must outlive that.
        auto* tab = gdk_event_copy (keeper.lastTab);
        gtk_main_do_event (tab);
        gdk_event_free (tab);
    }

    return G_SOURCE_REMOVE;
}

// The plug's "focus" signal, ahead of the plug's own handler. With the view as
// the focus widget, a Tab move means WebKit is handing the focus on (or the key
// binding of the same Tab, which WebKit passed up, asks again): the plug keeps it.
gboolean keepFocus (GtkWidget*, GtkDirectionType direction, gpointer data)
{
    auto& keeper = *static_cast<FocusKeeper*> (data);
    const bool tabbing = direction == GTK_DIR_TAB_FORWARD || direction == GTK_DIR_TAB_BACKWARD;

    // Focus coming in from the embedder finds no focus widget: the plug gives it to the view.
    if (! tabbing || ! viewHoldsFocus (keeper))
        return FALSE;

    if (keeper.lastTab != nullptr)
    {
        const auto& tab = keeper.lastTab->key;
        const bool sameWay = goesBackward (tab) == (direction == GTK_DIR_TAB_BACKWARD);

        if (sameWay && keeper.wrapped != pressOf (tab))
        {
            keeper.wrapped = pressOf (tab);
            g_idle_add (giveTabAgain, &keeper); // outside WebKit's own call
        }
    }

    return TRUE;
}
} // namespace

void keepKeyboardFocusInPage (GtkWidget* plug, GtkWidget* view)
{
    static FocusKeeper keeper; // the helper has one plug and one view, for its whole run
    keeper.plug = plug;
    keeper.view = view;
    g_signal_connect (view, "key-press-event", G_CALLBACK (rememberTab), &keeper);
    g_signal_connect (plug, "focus", G_CALLBACK (keepFocus), &keeper);

    // The view is the plug's focus widget from the start. Otherwise the first Tab the plug
    // gets only moves GTK's focus into the view, and the page never sees that key.
    gtk_widget_grab_focus (view);
}

void followKeyboardFocus (GtkWidget* plug)
{
    gtk_widget_realize (plug);
    auto* window = gtk_widget_get_window (plug);
    gdk_window_set_events (window, static_cast<GdkEventMask> (gdk_window_get_events (window) | GDK_FOCUS_CHANGE_MASK));
}

} // namespace torvel::web
