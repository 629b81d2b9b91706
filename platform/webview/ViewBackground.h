#pragma once

// The colour the web view shows wherever the page has not painted: behind the
// helper's window until it is embedded, in that window until the page's first
// paint, and under any part of the page that draws nothing. It is the page's
// own background, so nothing lighter ever flashes up before the page appears.
// Plain C++ with no framework types: the helper uses it too.

namespace torvel::web
{

struct Rgb
{
    unsigned char red, green, blue;
};

constexpr Rgb viewBackground { 16, 17, 18 };

} // namespace torvel::web
