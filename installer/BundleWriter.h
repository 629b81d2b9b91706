#pragma once

#include "InstallResult.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace vek::app
{

/** Writes the files of one bundle below a staging folder (or, without one,
    only reads them through), counting files and bytes. Every file must come
    out at exactly its recorded size: a shorter or longer stream fails the
    bundle, and nothing beyond the recorded size is ever written. The paths it
    is given are checked already (BundleNames: none twice, none both a file
    and a folder).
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
    const juce::File* staging;
    bool ok = true;
    int files = 0;
    juce::int64 bytes = 0;
    std::vector<std::pair<juce::File, juce::int64>> written;
};

} // namespace vek::app
