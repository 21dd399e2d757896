// The uninstaller's two roles: relocate to the temporary folder, or be the relocated copy.
#pragma once

// Index of the first "do_uninstall" in text (case-sensitive), or -1.
int FindUninstallSwitch(const wchar_t* text);

// Copies the program, config.db and Dovex.dll to the temporary folder, has them deleted
// at the next restart and starts the copy with the switch, without waiting for it.
// Does nothing when the temporary folder cannot be determined.
void RelocateAndRestart();
