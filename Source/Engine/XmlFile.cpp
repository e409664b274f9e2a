#include "Engine/XmlFile.h"

#include <vector>

#include "Platform/Files.h"

bool LoadXmlFile(const WCHAR* path, pugi::xml_document& doc) {
    std::vector<uint8_t> bytes;
    if (!path || !ReadWholeFileW(path, bytes) || bytes.empty()) return false;
    return static_cast<bool>(doc.load_buffer(bytes.data(), bytes.size(), pugi::parse_default, pugi::encoding_auto));
}
