#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace vek::app
{

/** File-system helpers that look at links themselves rather than through them,
    so a link planted in a bundle or at a destination is never followed.
*/
namespace safefiles
{
    /** True when anything (even a dangling link) is at the path. */
    bool existsNoFollow (const juce::File& path);

    bool isSymbolicLinkNoFollow (const juce::File& path);

    /** True for a folder itself, never for a link to one. */
    bool isFolderNoFollow (const juce::File& path);

    /** True for a regular file (links followed): never a fifo or device that
        would block or never end when read.
    */
    bool isRegularFile (const juce::File& path);

    /** True when any execute bit is set (links followed). */
    bool isExecutable (const juce::File& path);

    /** Removes a file, a link (not what it points to) or a whole tree without
        following links inside it. True when nothing is left.
    */
    bool removeTree (const juce::File& path);

    /** Gives every folder of the tree at path (links not followed) the owner's
        read, write and search permission where it lacks them, so that all of
        it can be removed; true when every folder then allows that. A folder
        of another user's that refuses makes it false. Content is untouched.
    */
    bool makeRemovable (const juce::File& path);

    /** Removes what an earlier run left at path, read-only or not: nothing
        there, or true when it is gone.
    */
    bool removeLeftover (const juce::File& path);

    /** Renames within one folder (one file system) without following links. */
    bool renameNoFollow (const juce::File& from, const juce::File& to);

    enum class Exchange { done, unsupported, failed };

    /** Swaps what two existing paths in one folder name, in one step and
        without following links: no moment sees either name empty. unsupported
        where the file system (or the system) offers no such exchange.
    */
    Exchange exchangeNoFollow (const juce::File& first, const juce::File& second);

    /** Stand-ins for tests: a file system without the exchange, and a call
        after each rename that succeeded (to stop a run between two). The
        installer itself never sets them.
    */
    struct TestSeams
    {
        bool noExchange = false;
        std::function<void (const juce::File& from, const juce::File& to)> afterRename;
    };

    void setTestSeams (TestSeams seams);

    /** Copies at most `expected` bytes and fails when the input is longer or
        shorter than that; `count` receives the bytes taken from the input,
        `out` may be null to only read. Never writes past `expected`.
    */
    bool copyExactly (juce::InputStream& in, juce::OutputStream* out, juce::int64 expected, juce::int64& count);
}

} // namespace vek::app
