// Fuzz entry point: the trailer scan and its digest record, the check of the
// central directory and local headers of the region it finds (or of the whole
// input), the zip listing over a region that passes it, the safety check of
// every entry name, the check that no path is named twice or as two kinds,
// and the bounded read of every entry. Built for libFuzzer by fuzz/CMakeLists.txt and
// run over the corpus by the normal tests.
#include "BundleNames.h"
#include "BundlePath.h"
#include "PayloadTrailer.h"
#include "SafeFiles.h"
#include "ZipDirectory.h"

#include <cstdlib>

namespace
{
    constexpr juce::int64 largestEntryRead = 1 << 20;

    // What listing and installing do with an entry name.
    void checkName (const juce::String& storedName, vek::app::BundleNames& names)
    {
        const auto name = vek::app::archiveEntryName (storedName);
        vek::app::storedNameIsBelow (storedName, "Payload/VST3/Torvel.vst3");

        if (name.isEmpty())
            return;

        const auto bundle = name.fromFirstOccurrenceOf ("/", false, false).upToFirstOccurrenceOf ("/", false, false);
        vek::app::isSafeBundleName (bundle);

        const auto segments = vek::app::segmentsBelowBundle (name, name.endsWithChar ('/'));

        if (! segments.has_value())
            return;

        names.add (*segments, name.endsWithChar ('/'));

        const juce::File root ("/fuzz/Torvel.vst3");
        const auto target = vek::app::fileBelow (root, *segments);

        if (target.has_value() && *target != root
            && ! target->getFullPathName().startsWith (root.getFullPathName() + "/"))
            std::abort();
    }
}

extern "C" int LLVMFuzzerTestOneInput (const juce::uint8* data, size_t size)
{
    const auto total = (juce::int64) size;
    juce::MemoryInputStream carrier (data, size, false);
    const auto trailer = vek::app::findPayloadTrailer (carrier);
    const auto region = trailer.has_value() ? trailer->archive : juce::Range<juce::int64> (0, total);

    if (region.getStart() < 0 || region.getEnd() > total || region.getLength() < 0)
        std::abort();

    if (trailer.has_value())
        vek::app::digestMatches (carrier, *trailer);

    const auto archive = [&] { return new juce::SubregionStream (new juce::MemoryInputStream (data, size, false),
                                                                 region.getStart(), region.getLength(), true); };
    const std::unique_ptr<juce::InputStream> directoryStream (archive());
    const vek::app::ZipDirectory directory (*directoryStream);

    // As the payload does: the framework's reader sees only a sound directory.
    if (! directory.isSound())
        return 0;

    juce::ZipFile zip (archive(), true);
    directory.agreesWith (zip);

    vek::app::BundleNames names;

    for (int i = 0; i < zip.getNumEntries(); ++i)
    {
        const auto* entry = zip.getEntry (i);
        checkName (entry->filename, names);
        directory.recordedCrc (i, *entry);

        if (std::unique_ptr<juce::InputStream> content { zip.createStreamForEntry (i) })
        {
            juce::int64 count = 0;
            const auto expected = juce::jmin (entry->uncompressedSize, largestEntryRead);
            vek::app::safefiles::copyExactly (*content, nullptr, expected, count);

            if (count > expected + 1)
                std::abort();
        }
    }

    return 0;
}
