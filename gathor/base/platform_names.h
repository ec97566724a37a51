// The platform stand-ins under Gathor's own names, so its code says Clock, DateTime, Messages.
#pragma once

#include "platform/clock.h"
#include "platform/com_port_resolver.h"
#include "platform/date_time.h"
#include "platform/messages.h"
#include "platform/profile_file.h"
#include "platform/save_file.h"

namespace gathor {

using platform::Clock, platform::SystemClock, platform::VirtualClock;
using platform::ComPortResolver, platform::ProfileFile;
using platform::DateTime;
using platform::Messages, platform::MsgAnswer, platform::MsgButtons, platform::MsgIcon,
    platform::RecordingMessages;
using platform::MoveIntoPlace, platform::SaveFile, platform::SaveWholeFile, platform::SpecialTarget;

}  // namespace gathor
