#pragma once

// The page document compiled into the program, looked up by resource name.
namespace TorvelUi
{
    // The document's UTF-8 bytes, followed by one zero byte that
    // TORVELplugin_htmlSize does not count.
    extern const char* const TORVELplugin_html;
    extern const int TORVELplugin_htmlSize;

    // The resource names, one entry: "TORVELplugin_html".
    extern const char* const namedResourceList[];
    extern const int namedResourceListSize;

    // Returns the bytes of the named resource and sets dataSizeInBytes to their
    // count; for a null, empty or unknown name returns null and sets it to 0.
    // Names are matched by a 32-bit hash of their bytes, never by their text.
    const char* getNamedResource (const char* resourceNameUTF8, int& dataSizeInBytes);
}
