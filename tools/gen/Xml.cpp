// The XML writer's bodies: escaping, opening and closing elements,
// attributes and text.
#include "Xml.h"

#include <cstdio>

#include "Gen.h"

namespace gen {

// Escapes for attribute values: the value is always written in double quotes, so the apostrophe is
// left as is, and a newline becomes a character reference so it survives attribute-value
// normalization.
std::string Xml::Escape(const std::string& s) {
    std::string o;
    for (char c : s) {
        switch (c) {
        case '&': o += "&amp;"; break;
        case '<': o += "&lt;"; break;
        case '>': o += "&gt;"; break;
        case '"': o += "&quot;"; break;
        case '\n': o += "&#10;"; break;
        default: o.push_back(c);
        }
    }
    return o;
}

// The start tag's ">" is held back until content arrives, so Close can still end an empty element
// with "/>".
void Xml::FinishTag() {
    if (m_TagOpen) {
        m_Out += ">";
        m_TagOpen = false;
    }
}

Xml& Xml::Open(const std::string& name) {
    FinishTag();
    // Indents two spaces per open ancestor: a child of a child starts on a new line with four
    // spaces; the root follows the declaration's newline directly.
    if (!m_Stack.empty()) m_Out += "\n" + std::string(m_Stack.size() * 2, ' ');
    m_Out += "<" + name;
    m_Stack.push_back(name);
    m_TagOpen = true;
    m_HasChildren = false;
    return *this;
}

Xml& Xml::Attr(const std::string& name, const std::string& value) {
    if (!m_TagOpen) Fail("xml: attribute outside a tag");
    m_Out += " " + name + "=\"" + Escape(value) + "\"";
    return *this;
}

Xml& Xml::Attr(const std::string& name, int64_t value) { return Attr(name, std::to_string(value)); }

Xml& Xml::AttrF(const std::string& name, double value) {
    char buf[64];
    // %.6g keeps six significant digits, e.g. 1234567 gives "1.23457e+06".
    snprintf(buf, sizeof buf, "%.6g", value);
    return Attr(name, std::string(buf));
}

Xml& Xml::Text(const std::string& text) {
    FinishTag();
    // Newlines inside texts are real line breaks; keep them literal.
    std::string esc;
    for (char c : text) {
        if (c == '&') esc += "&amp;";
        else if (c == '<') esc += "&lt;";
        else if (c == '>') esc += "&gt;";
        else esc.push_back(c);
    }
    // Text closes the element itself, so callers must not call Close after it.
    m_Out += esc + "</" + m_Stack.back() + ">";
    m_Stack.pop_back();
    m_HasChildren = true;
    return *this;
}

Xml& Xml::Close() {
    if (m_Stack.empty()) Fail("xml: close without open");
    if (m_TagOpen) {
        m_Out += "/>";
        m_TagOpen = false;
    } else {
        // The closing tag goes on its own line at the parent's depth.
        m_Out += "\n" + std::string((m_Stack.size() - 1) * 2, ' ') + "</" + m_Stack.back() + ">";
    }
    m_Stack.pop_back();
    return *this;
}

const std::string& Xml::Str() {
    if (!m_Stack.empty()) Fail("xml: unclosed element " + m_Stack.back());
    if (m_Out.empty() || m_Out.back() != '\n') m_Out += "\n";
    return m_Out;
}

}  // namespace gen
