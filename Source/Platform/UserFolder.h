// The per-user data folder: $XDG_DATA_HOME/Quillfen/Velmora/ (by default
// ~/.local/share/Quillfen/Velmora/), each level created with mode 0700. When
// that cannot be had, the executable folder's "UserData/" instead.
#pragma once

#include <string>

#include "Platform/Types.h"

// Fills out (game form, ending in a backslash) and creates the folder.
// exeFolder is the executable's folder in game form, ending in a backslash.
// Returns false only when even the fallback does not fit in cch characters.
// When the fallback is taken, note (if given) receives one line, in UTF-8
// ending in "\n", naming the folder that could not be used, why, and the one
// used instead; otherwise it is left empty.
bool ChooseUserFolder(const WCHAR* exeFolder, WCHAR* out, size_t cch, std::string* note = nullptr);
