// A small XML writer: UTF-8 out, attributes escaped, numbers written without
// the locale, text elements with no surrounding whitespace.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace gen {

class Xml {
public:
    Xml() { m_Out = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"; }
    // Opens an element; attributes follow with Attr, then Text or children.
    Xml& Open(const std::string& name);
    Xml& Attr(const std::string& name, const std::string& value);
    Xml& Attr(const std::string& name, const char* value) { return Attr(name, std::string(value)); }
    Xml& Attr(const std::string& name, int64_t value);
    Xml& Attr(const std::string& name, int value) { return Attr(name, static_cast<int64_t>(value)); }
    Xml& Attr(const std::string& name, unsigned value) { return Attr(name, static_cast<int64_t>(value)); }
    Xml& AttrF(const std::string& name, double value);  // shortest exact-ish form
    // Text content of the open element (escaped); the element is then closed.
    Xml& Text(const std::string& text);
    Xml& Close();
    // A leaf element with text.
    Xml& Leaf(const std::string& name, const std::string& text) { return Open(name).Text(text); }
    const std::string& Str();

    static std::string Escape(const std::string& s);

private:
    void FinishTag();
    std::string m_Out;
    std::vector<std::string> m_Stack;
    bool m_TagOpen = false;
    bool m_HasChildren = false;
};

}  // namespace gen
