// LoadXmlFile, the opening of a sprite-set file, and the clamping reader of
// whole-number attributes.
#include "Engine/XmlFile.h"

#include <vector>

#include "Engine/Common.h"
#include "Engine/ErrorLog.h"
#include "Platform/Files.h"

bool LoadXmlFile(const WCHAR* path, pugi::xml_document& doc) {
    std::vector<uint8_t> bytes;
    ReadFailure why = ReadFailure::None;
    // A null path fails quietly, with no report.
    if (!path) return false;
    // why receives the kind of failure. Reads larger than kMaxXmlFileBytes fail, and
    // DescribeReadFailure words the report.
    if (!ReadWholeFileW(path, bytes, kMaxXmlFileBytes, &why)) {
        // A missing file is the caller's to report, in its own words.
        if (why != ReadFailure::Missing)
            ReportError(REPORT_WARNING, "Source\\Engine\\XmlFile", __LINE__, u"XML file not read (%hs):%s\n",
                        DescribeReadFailure(why, kMaxXmlFileBytes).c_str(), path);
        return false;
    }
    // An empty file is treated as a parse failure and is not reported here.
    if (bytes.empty()) return false;
    // encoding_auto lets pugixml detect the encoding from the bytes. The parse result converts to
    // true only when parsing succeeded.
    return static_cast<bool>(doc.load_buffer(bytes.data(), bytes.size(), pugi::parse_default, pugi::encoding_auto));
}

pugi::xml_node OpenSpriteSetXml(const WCHAR* path, pugi::xml_document& doc, const char* source, const WCHAR* kind,
                                int32_t unreadableLine, int32_t versionLine) {
    if (!LoadXmlFile(path, doc)) {
        ReportError(REPORT_WARNING, source, unreadableLine, u"Unable to load %s XML:%s\n", kind, path);
        return pugi::xml_node();
    }
    pugi::xml_node root = doc.child("SpriteCollection");
    // A missing root gives a null node whose attribute reads as 0, so a missing root also takes
    // this version report.
    if (root.attribute("Version").as_double() != 2.0) {
        ReportError(REPORT_WARNING, source, versionLine, u"SpriteCollection XML wrong version:%s\n", path);
        return pugi::xml_node();
    }
    return root;
}

int32_t XmlClamp::operator()(pugi::xml_attribute a, int32_t limit) {
    int32_t v = a.as_int();
    // ClampMagnitude holds v to [-limit, limit]. m_Told limits the warning to the first clamped
    // value this reader sees. A missing attribute reads as 0.
    if (ClampMagnitude(v, limit) && !m_Told) {
        ReportError(REPORT_WARNING, m_Source, m_Line, u"%s XML %hs out of range, clamped:%s\n", m_Kind, a.name(),
                    m_Path);
        m_Told = true;
    }
    return v;
}
