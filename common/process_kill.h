// Stops the product's processes by executable file name.
#pragma once

// Terminates every process whose file name equals name (case-insensitive, no folder).
// Collects all matches first, then stops them; returns without waiting for them to end.
void KillProcessesByName(const wchar_t* name);
