#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <optional>

namespace vek::app
{

using Sha256Digest = std::array<juce::uint8, 32>;

/** The SHA-256 of a stream's next `length` bytes, read through once in 64 KiB
    chunks; nothing when the stream ends before them.

    The release installer hashes its whole file (some 12 MB) before it
    installs anything, so the hash sets how long that check takes: on a
    processor with x86's SHA extensions they do the rounds (about six times
    the speed of the portable code, which runs everywhere else; see
    bench/installer/ReleaseDigestBench.cpp).
    useProcessorInstructions false always takes the portable code, for tests.
*/
std::optional<Sha256Digest> sha256 (juce::InputStream& in, juce::int64 length, bool useProcessorInstructions = true);

/** Whether this processor has the SHA extensions sha256 uses. */
bool processorHasShaInstructions();

} // namespace vek::app
