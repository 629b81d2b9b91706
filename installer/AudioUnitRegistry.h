#pragma once

#include <functional>

namespace vek::app
{

/** Asks the system to rescan Audio Unit plug-ins after an installation. On
    macOS the default ends the registrar process ("killall -9
    AudioComponentRegistrar", waiting at most 3 s, result ignored); elsewhere
    there is no such registry and the default does nothing.
*/
void refreshAudioUnitRegistry();

/** Replaces the refresh (tests install a recorder); an empty function restores
    the default.
*/
void setAudioUnitRegistryRefresh (std::function<void()> refresh);

} // namespace vek::app
