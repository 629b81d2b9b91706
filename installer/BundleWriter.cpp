/*
 * Each entry of a bundle is resolved below the staging folder and copied there or, when verifying,
 * just read, while one flag and two totals gather the outcome. addFolder and addFile return
 * nothing: a failure clears the flag for good, later entries are still processed, and finish turns
 * the state into the result, so it comes last.
 */
#include "BundleWriter.h"

#include "BundlePath.h"
#include "SafeFiles.h"

namespace vek::app
{

BundleWriter::BundleWriter (const juce::File* stagingFolder)
    : staging (stagingFolder)
{
}

void BundleWriter::addFolder (const juce::StringArray& segments)
{
    if (isVerifying())
        return;

    if (const auto folder = fileBelow (*staging, segments))
        folder->createDirectory();
    else
        ok = false;
}

void BundleWriter::addFile (const juce::StringArray& segments, juce::InputStream& content,
                            juce::int64 recordedSize, bool executable)
{
    juce::int64 count = 0;

    if (isVerifying())
    {
        // The copy stands left of && so that it still runs, and is counted, after an earlier
        // failure.
        ok = safefiles::copyExactly (content, nullptr, recordedSize, count) && ok;
        ++files;
        bytes += count;
        return;
    }

    const auto target = fileBelow (*staging, segments);

    if (! target.has_value())
    {
        ok = false;
        return;
    }

    target->getParentDirectory().createDirectory();

    {
        juce::FileOutputStream out (*target, 16384);

        if (out.failedToOpen())
        {
            ok = false;
            return;
        }

        // FileOutputStream opens an existing file at its end; without these two calls old content
        // would stay in front of the new.
        out.setPosition (0);
        out.truncate();
        ok = safefiles::copyExactly (content, &out, recordedSize, count) && ok;
        out.flush();
        ok = out.getStatus().wasOk() && ok;
    }

    if (executable)
        target->setExecutePermission (true);

    ++files;
    bytes += count;
    written.emplace_back (*target, count);
}

InstallResult BundleWriter::finish (bool requireFiles) const
{
    auto whole = ok && (files > 0 || ! requireFiles);

    for (const auto& [file, size] : written)
        whole = whole && safefiles::isRegularFile (file) && file.getSize() == size;

    return { whole, files, bytes };
}

} // namespace vek::app
