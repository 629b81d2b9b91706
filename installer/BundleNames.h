#pragma once

#include <juce_core/juce_core.h>

#include <map>

namespace vek::app
{

/** The paths one bundle's entries name, checked before anything of the bundle
    is read or written: each path may be named once (a name listed twice would
    leave one of two contents on disk, whichever came last), and never both as
    a file and as a folder (a file "a" and a file "a/b"), since no install
    could make both. Folders a path lies in may be named or not, in any order.
*/
class BundleNames
{
public:
    /** Records one entry's path below the bundle (no segments: the bundle
        itself); false when it clashes with an earlier one.
    */
    bool add (const juce::StringArray& segments, bool isFolder);

private:
    enum class Kind { impliedFolder, namedFolder, file };

    std::map<juce::String, Kind> kinds;
};

} // namespace vek::app
