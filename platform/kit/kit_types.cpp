// The window base's message-map slot: the kit keeps no maps.
#include "platform/kit/kit_types.h"

bool CNotifyPump::NotifyPump(TNotifyUI&)
{
    return false;
}
