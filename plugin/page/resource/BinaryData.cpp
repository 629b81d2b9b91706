#include "BinaryData.h"

#include <cstdint>

namespace TorvelUi
{
    namespace
    {
        // h := 31 h + c over the name's bytes, each taken as a signed byte
        // widened to 32 bits, with unsigned wrap-around.
        constexpr uint32_t nameHash (const char* name) noexcept
        {
            uint32_t hash = 0;

            for (; *name != 0; ++name)
                hash = 31u * hash + static_cast<uint32_t> (static_cast<int32_t> (static_cast<int8_t> (*name)));

            return hash;
        }

        constexpr const char* documentName = "TORVELplugin_html";
        constexpr uint32_t documentNameHash = nameHash (documentName);
    }

    // TORVELplugin_html and TORVELplugin_htmlSize are written by the page build.
    const char* const namedResourceList[] = { documentName };
    const int namedResourceListSize = 1;

    const char* getNamedResource (const char* resourceNameUTF8, int& dataSizeInBytes)
    {
        if (resourceNameUTF8 != nullptr && *resourceNameUTF8 != 0
            && nameHash (resourceNameUTF8) == documentNameHash)
        {
            dataSizeInBytes = TORVELplugin_htmlSize;
            return TORVELplugin_html;
        }

        dataSizeInBytes = 0;
        return nullptr;
    }
}
