// The platform stand-ins under Gathor's own names, so its code says Clock, DateTime, Messages.
#pragma once

#include "platform/clock.h"
#include "platform/com_port_resolver.h"
#include "platform/date_time.h"
#include "platform/messages.h"
#include "platform/profile_file.h"

namespace gathor {

using platform::Clock;
using platform::SystemClock;
using platform::VirtualClock;

using platform::DateTime;

using platform::Messages;
using platform::MsgAnswer;
using platform::MsgButtons;
using platform::MsgIcon;
using platform::RecordingMessages;

using platform::ComPortResolver;
using platform::ProfileFile;

}  // namespace gathor
