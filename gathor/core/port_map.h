// The COM ports of a settings file: every entry of its section [Ports] (COM3=/dev/ttyUSB0, or
// a simulator's pseudo-terminal) mapped over the default /dev/ttyS<n-1>.
#pragma once

#include "gathor/core/profile_file.h"
#include "gathor/link/com_port_resolver.h"

namespace gathor {

ComPortResolver ResolverFromProfile(const ProfileFile& file);

}  // namespace gathor
