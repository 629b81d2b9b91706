#pragma once

#include <vector>

namespace torvel
{
/** The latency alignment of the processed (wet) and dry paths: four rings with
    one common write index. */
struct LatencyRings
{
    std::vector<double> dryLeft, dryRight, wetLeft, wetRight;
    int writeIndex = 0;
};
} // namespace torvel
