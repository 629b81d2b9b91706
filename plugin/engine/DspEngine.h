#pragma once

namespace torvel
{
// The one plain record of all signal-processing state, held by value in the
// processor. TODO: the stages, buffers and block-loop state arrive with the engine.
struct DspEngine
{
};
} // namespace torvel
