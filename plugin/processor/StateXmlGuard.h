#pragma once

#include <string_view>

namespace torvel
{
/** True when the text is one complete XML element, in plain markup (tags with
    quoted attributes named once each, text, comments, CDATA, an optional
    declaration) and nested no deeper than maxDepth elements.

    The framework's XML reader recurses once per level, accepts a document cut off
    inside its root tag and expands DTD entities into elements; a saved state runs
    through this check first, so that a damaged or hostile block is refused before
    it can exhaust the stack or half-restore. */
bool isShallowCompleteXml (std::string_view text, int maxDepth);
} // namespace torvel
