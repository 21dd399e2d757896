// Everything a program window needs from the window kit.
#pragma once

#include "platform/kit/dialog_builder.h"
#include "platform/kit/window_impl_base.h"
