#pragma once

namespace torvel
{
/** x, or 0 when its magnitude is below 1e-30: what every filter and kernel
    state stores, so silence never leaves denormals behind. */
inline double flushed (double x) noexcept { return (x < 1.0e-30 && x > -1.0e-30) ? 0.0 : x; }
} // namespace torvel
