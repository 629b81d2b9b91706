/*
 * Looks up embedded pictures by resource name and gives back their bytes and size, or their
 * original file name. Both public lookups go through one search over a small fixed table, and an
 * unknown, empty or null name ends in a null result. The public name lists repeat the table's
 * entries in the same order, so a new picture has to be added to all three and to the count.
 */
#include "VEKBrand.h"

#include <cstdint>
#include <cstring>

namespace VEKBrand
{

namespace
{
    struct Resource
    {
        const char* name;
        const char* fileName;
        // The table holds the addresses of the data pointer and size, and they are read only at
        // lookup, so it does not depend on when those variables get their values.
        const char* const* data;
        const int* size;
    };

    const Resource resources[] = {
        { "vek_emblem_png", "vek_emblem.png", &vek_emblem_png, &vek_emblem_pngSize },
        { "vek_emblem_on_dark_png", "vek_emblem_on_dark.png", &vek_emblem_on_dark_png, &vek_emblem_on_dark_pngSize },
        { "vek_wordmark_png", "vek_wordmark.png", &vek_wordmark_png, &vek_wordmark_pngSize },
        { "vek_wordmark_on_dark_png", "vek_wordmark_on_dark.png", &vek_wordmark_on_dark_png, &vek_wordmark_on_dark_pngSize },
        { "vek_logo_full_png", "vek_logo_full.png", &vek_logo_full_png, &vek_logo_full_pngSize },
    };

    // hash := 31 hash + byte over the name, each byte taken as a signed char
    // widened to 32 bits, with unsigned wrap-around.
    std::uint32_t nameHash (const char* name) noexcept
    {
        // For "ab" this gives 31 * 97 + 98 = 3105.
        std::uint32_t hash = 0;

        for (; *name != 0; ++name)
            hash = 31u * hash + static_cast<std::uint32_t> (static_cast<std::int32_t> (static_cast<signed char> (*name)));

        return hash;
    }

    // Found by hash, then confirmed by name, so a different name that happens
    // to share a hash is not taken for a picture.
    const Resource* find (const char* name) noexcept
    {
        // The null test has to come first, since the second test reads the first character.
        if (name == nullptr || *name == 0)
            return nullptr;

        const auto hash = nameHash (name);

        for (const auto& resource : resources)
            if (nameHash (resource.name) == hash && std::strcmp (resource.name, name) == 0)
                return &resource;

        return nullptr;
    }
}

const int namedResourceListSize = 5;

const char* namedResourceList[] = {
    "vek_emblem_png",
    "vek_emblem_on_dark_png",
    "vek_wordmark_png",
    "vek_wordmark_on_dark_png",
    "vek_logo_full_png",
};

const char* originalFilenames[] = {
    "vek_emblem.png",
    "vek_emblem_on_dark.png",
    "vek_wordmark.png",
    "vek_wordmark_on_dark.png",
    "vek_logo_full.png",
};

const char* getNamedResource (const char* resourceNameUTF8, int& dataSizeInBytes)
{
    if (const auto* resource = find (resourceNameUTF8))
    {
        dataSizeInBytes = *resource->size;
        return *resource->data;
    }

    // The size is set on this path too, so callers never read a stale value.
    dataSizeInBytes = 0;
    return nullptr;
}

const char* getNamedResourceOriginalFilename (const char* resourceNameUTF8)
{
    const auto* resource = find (resourceNameUTF8);
    return resource != nullptr ? resource->fileName : nullptr;
}

} // namespace VEKBrand
