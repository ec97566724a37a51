// The platform stand-ins under Teplix's own names, so its code says Clock, DateTime, Messages.
#pragma once

#include "platform/clock.h"
#include "platform/com_port_resolver.h"
#include "platform/cp1251.h"
#include "platform/date_time.h"
#include "platform/line_settings.h"
#include "platform/messages.h"

namespace teplix {

using platform::Clock;
using platform::SystemClock;
using platform::VirtualClock;

using platform::DateTime;

using platform::Cp1251ToUtf8;
using platform::Utf8ToCp1251;

using platform::Messages;
using platform::MsgAnswer;
using platform::MsgButtons;
using platform::MsgIcon;
using platform::RecordingMessages;

using platform::ComPortResolver;
using platform::LineSettings;
using platform::LineTimeouts;
using platform::Parity;

}  // namespace teplix
