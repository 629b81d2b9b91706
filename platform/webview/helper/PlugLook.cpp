/*
 * Gives the plug one colour in two places, its CSS style and its X window background, and switches
 * GTK's global settings to the dark variant.
 */
#include "PlugLook.h"

#include <cstdio>

namespace torvel::web
{

void showBackgroundFromTheStart (GtkWidget* plug, Rgb background)
{
    char css[64];
    std::snprintf (css, sizeof (css), "* { background-color: #%02x%02x%02x; }", background.red, background.green, background.blue);

    // Only the plug's own node: the lists WebKit opens are windows of their own and keep the theme.
    auto* provider = gtk_css_provider_new();
    gtk_css_provider_load_from_data (provider, css, -1, nullptr);
    gtk_style_context_add_provider (gtk_widget_get_style_context (plug), GTK_STYLE_PROVIDER (provider),
                                    GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref (provider);

    // Realizing creates the plug's GdkWindow without mapping it. Before that
    // gtk_widget_get_window() returns null, so there would be no window to give the background to.
    gtk_widget_realize (plug);
    const GdkRGBA colour { background.red / 255.0, background.green / 255.0, background.blue / 255.0, 1.0 };
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    gdk_window_set_background_rgba (gtk_widget_get_window (plug), &colour);
    G_GNUC_END_IGNORE_DEPRECATIONS
}

void preferDarkTheme()
{
    g_object_set (gtk_settings_get_default(), "gtk-application-prefer-dark-theme", TRUE, nullptr);
}

} // namespace torvel::web
