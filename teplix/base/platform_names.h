// The platform stand-ins under Teplix's own names, so its code says Clock, DateTime, Messages.
#pragma once

#include "platform/clock.h"
#include "platform/com_port_resolver.h"
#include "platform/cp1251.h"
#include "platform/date_time.h"
#include "platform/line_settings.h"
#include "platform/messages.h"
#include "platform/save_file.h"

namespace teplix {

using platform::Clock, platform::SystemClock, platform::VirtualClock;
using platform::ComPortResolver, platform::LineSettings, platform::LineTimeouts, platform::Parity;
using platform::Cp1251ToUtf8, platform::Utf8ToCp1251;
using platform::DateTime;
using platform::Messages, platform::MsgAnswer, platform::MsgButtons, platform::MsgIcon,
    platform::RecordingMessages;
using platform::SaveFile, platform::SaveWholeFile, platform::SpecialTarget;

}  // namespace teplix
