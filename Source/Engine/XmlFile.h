// The XML files of the content (strings, sounds, interfaces, fonts, sprite
// sets, the splash list) are read through the file layer and parsed from
// memory: the file layer opens regular files only, so a folder, a pipe or a
// device in a file's place fails as a missing file does.
#pragma once

#include <pugixml.hpp>

#include "Platform/Types.h"

// Reads and parses the file at a game path; false when it cannot be read, is
// empty or does not parse (doc then holds nothing usable).
bool LoadXmlFile(const WCHAR* path, pugi::xml_document& doc);
