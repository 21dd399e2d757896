// Which install locations the uninstall may delete.
#pragma once

#include <string>

// False for an empty or relative location and for the root of a drive or of a network
// share, judged after "." and ".." steps are resolved and trailing separators dropped.
bool IsRemovableInstallLocation(const std::wstring& location);
