#pragma once

#include "InstallResult.h"

#include <juce_core/juce_core.h>

#include <map>
#include <vector>

namespace vek::app
{

/** Writes the files of one bundle below a staging folder (or, without one,
    only reads them through), counting files and bytes. Every file must come
    out at exactly its recorded size: a shorter or longer stream fails the
    bundle, and nothing beyond the recorded size is ever written. A path named
    both as a file and as a folder (a file "a" and a file "a/b") fails the
    bundle as well, when verifying too, since no install could make both.
*/
class BundleWriter
{
public:
    /** staging: where the bundle is built, or null to verify only. */
    explicit BundleWriter (const juce::File* staging);

    bool isVerifying() const noexcept   { return staging == nullptr; }

    /** Marks the bundle broken (an entry that may not be written). */
    void refuse() noexcept              { ok = false; }

    void addFolder (const juce::StringArray& segments);

    /** An empty segment list writes the staging path itself (a one-file bundle). */
    void addFile (const juce::StringArray& segments, juce::InputStream& content,
                  juce::int64 recordedSize, bool executable);

    /** The result. When writing, every written file's size is checked again on
        disk; requireFiles fails a bundle that has no file at all.
    */
    InstallResult finish (bool requireFiles) const;

private:
    /** Records the path as a file or a folder, and its ancestors as folders;
        false when one of them is already the other kind. */
    bool claim (const juce::StringArray& segments, bool isFolder);

    const juce::File* staging;
    bool ok = true;
    int files = 0;
    juce::int64 bytes = 0;
    std::vector<std::pair<juce::File, juce::int64>> written;
    std::map<juce::String, bool> isFolderByPath;
};

} // namespace vek::app
