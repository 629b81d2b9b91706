// What checking the release file's digest record costs when the installer
// opens its own payload: a plain read of the whole file through 64 KiB chunks,
// the record's check (the trailer scan and the SHA-256 of everything before
// the record), the same hash without the processor's SHA instructions, and
// the whole open (with the zip directory's checks). The file is in the page
// cache for all of them; compare the ratios of entries timed in one run.
#include "Payload.h"
#include "PayloadTrailer.h"
#include "Sha256.h"

#include <benchmark/benchmark.h>

namespace
{
    const juce::File release (TORVEL_RELEASE_INSTALLER);

    bool haveRelease (benchmark::State& state)
    {
        if (release.existsAsFile())
            return true;

        state.SkipWithError ("no release installer: build the release_installer target");
        return false;
    }

    void releasePlainRead (benchmark::State& state)
    {
        if (! haveRelease (state))
            return;

        juce::HeapBlock<char> chunk (65536);

        for (auto _ : state)
        {
            juce::FileInputStream in (release);
            juce::int64 total = 0;

            for (int got; (got = in.read (chunk.get(), 65536)) > 0;)
                total += got;

            benchmark::DoNotOptimize (total);
        }

        state.SetBytesProcessed (state.iterations() * release.getSize());
    }

    void releaseDigestCheck (benchmark::State& state)
    {
        if (! haveRelease (state))
            return;

        for (auto _ : state)
        {
            juce::FileInputStream in (release);
            const auto trailer = vek::app::findPayloadTrailer (in);

            if (! trailer.has_value() || ! vek::app::digestMatches (in, *trailer))
            {
                state.SkipWithError ("the release's digest record does not match");
                return;
            }
        }

        state.SetBytesProcessed (state.iterations() * release.getSize());
    }

    /** The same hash without the processor's SHA instructions, as a processor
        without them computes it. */
    void releaseDigestPortable (benchmark::State& state)
    {
        if (! haveRelease (state))
            return;

        for (auto _ : state)
        {
            juce::FileInputStream file (release);
            juce::BufferedInputStream in (file, 65536);
            benchmark::DoNotOptimize (vek::app::sha256 (in, release.getSize(), false));
        }

        state.SetBytesProcessed (state.iterations() * release.getSize());
    }

    void releaseOpen (benchmark::State& state)
    {
        if (! haveRelease (state))
            return;

        for (auto _ : state)
        {
            vek::app::Payload payload (release.getSiblingFile ("no resources"));

            if (! payload.open (release, false) || ! payload.isIntact())
            {
                state.SkipWithError ("the release's payload cannot be opened whole");
                return;
            }
        }
    }
}

BENCHMARK (releasePlainRead)->Unit (benchmark::kMillisecond);
BENCHMARK (releaseDigestCheck)->Unit (benchmark::kMillisecond);
BENCHMARK (releaseDigestPortable)->Unit (benchmark::kMillisecond);
BENCHMARK (releaseOpen)->Unit (benchmark::kMillisecond);
