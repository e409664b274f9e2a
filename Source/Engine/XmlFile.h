// The XML files of the content (strings, sounds, interfaces, fonts, sprite
// sets, the splash list) are read through the file layer and parsed from
// memory: the file layer opens regular files only, so a folder, a pipe or a
// device in a file's place fails as a missing file does. Also what the
// loaders share: the opening of a sprite-set file, and the walks over a
// section's elements and over whole-number attributes held to a range.
#pragma once

#include <pugixml.hpp>

#include "Platform/Types.h"

// Reads and parses the file at a game path; false when it cannot be read, is
// empty or does not parse (doc then holds nothing usable).
bool LoadXmlFile(const WCHAR* path, pugi::xml_document& doc);

// Reads a sprite-set file (fonts are kept in the same format) and returns its
// "SpriteCollection" root, whose "Version" must be 2.0. On failure it
// reports a warning from the loader's source and returns null: at
// unreadableLine "Unable to load <kind> XML:<path>" when the file cannot be
// read or parsed, at versionLine "SpriteCollection XML wrong version:<path>"
// when the root is missing or of another version.
pugi::xml_node OpenSpriteSetXml(const WCHAR* path, pugi::xml_document& doc, const char* source, const WCHAR* kind,
                                int32_t unreadableLine, int32_t versionLine);

// Calls fn on each element child of section in document order, passing over
// text, comments and the like.
template <typename F>
void ForEachElement(pugi::xml_node section, F&& fn) {
    for (pugi::xml_node n = section.first_child(); n; n = n.next_sibling())
        if (n.type() == pugi::node_element) fn(n);
}

// Reads whole-number attributes of one file, each held to [-limit, limit].
// The first value out of range is reported as a warning ("<kind> XML <name>
// out of range, clamped:<path>") from the loader's source and line; the rest
// are clamped without a word.
class XmlClamp {
public:
    XmlClamp(const char* source, int32_t line, const WCHAR* kind, const WCHAR* path)
        : m_Source(source), m_Line(line), m_Kind(kind), m_Path(path) {}
    int32_t operator()(pugi::xml_attribute a, int32_t limit);

private:
    const char* m_Source;
    int32_t m_Line;
    const WCHAR* m_Kind;
    const WCHAR* m_Path;
    bool m_Told = false;
};
