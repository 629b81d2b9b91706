#pragma once

/** The maker's brand pictures, compiled into the program (8-bit RGBA PNG):

    | resource                   | file                       | pixels      |
    | vek_emblem_png             | vek_emblem.png             | 1024 x 1024 |
    | vek_emblem_on_dark_png     | vek_emblem_on_dark.png     | 1024 x 1024 |
    | vek_wordmark_png           | vek_wordmark.png           | 1847 x 366  |
    | vek_wordmark_on_dark_png   | vek_wordmark_on_dark.png   | 1847 x 366  |
    | vek_logo_full_png          | vek_logo_full.png          | 1871 x 1457 |

    The pictures are drawn by ui-kit/artwork/ and committed beside this file.
*/
namespace VEKBrand
{
    extern const char* vek_emblem_png;
    extern const int vek_emblem_pngSize;
    extern const char* vek_emblem_on_dark_png;
    extern const int vek_emblem_on_dark_pngSize;
    extern const char* vek_wordmark_png;
    extern const int vek_wordmark_pngSize;
    extern const char* vek_wordmark_on_dark_png;
    extern const int vek_wordmark_on_dark_pngSize;
    extern const char* vek_logo_full_png;
    extern const int vek_logo_full_pngSize;

    /** The resource names and their source file names, in the table's order. */
    extern const int namedResourceListSize;
    extern const char* namedResourceList[];
    extern const char* originalFilenames[];

    /** The data of a resource by name (UTF-8), with its size; null and 0 for a
        name that is not in the table.
    */
    const char* getNamedResource (const char* resourceNameUTF8, int& dataSizeInBytes);

    /** The source file name of a resource, or null. */
    const char* getNamedResourceOriginalFilename (const char* resourceNameUTF8);
}
