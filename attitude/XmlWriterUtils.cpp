/*
 * Builds XML start tags, attributes and one-line value elements directly on the caller's stream,
 * holding no state between calls. A tag begun by openElement stays open, so the caller can add
 * attributes and must then end it, for instance with closeAsReference.
 */
#include "XmlWriterUtils.h"

#include "NamedReference.h"

namespace orvo {

std::string XmlWriterUtils::escapeText(const std::string& text)
{
    std::string escaped;
    escaped.reserve(text.size());
    // One pass over the input means an inserted ampersand is not escaped again, but input that
    // already holds &lt; comes out as &amp;lt;. Bytes of multi-byte UTF-8 characters match no case
    // and pass unchanged.
    for (const char byte : text) {
        switch (byte) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        case '\'':
            escaped += "&apos;";
            break;
        default:
            escaped += byte;
        }
    }
    return escaped;
}

void XmlWriterUtils::writeAttribute(std::ostream& os, const char* name, const std::string& value)
{
    os << ' ' << name << "=\"" << escapeText(value) << '"';
}

void XmlWriterUtils::openElement(std::ostream& os, const std::string& indent, const std::string& tag,
                                 const NamedReference& definition)
{
    os << indent << '<' << tag;
    std::string name;
    if (definition.getCurrentName(name)) {
        writeAttribute(os, "name", name);
    }
}

void XmlWriterUtils::closeAsReference(std::ostream& os, const std::string& reference)
{
    writeAttribute(os, "ref", reference);
    os << " />" << endls;
}

void XmlWriterUtils::writeValueElement(std::ostream& os, const OutputDefinitions::OutputDefs_s& defs,
                                       const std::string& indent, const char* name, const char* units, double value)
{
    os << indent << '<' << name;
    // Null leaves the attribute out, while an empty string still writes it.
    if (units != nullptr) {
        writeAttribute(os, "units", units);
    }
    os << '>' << defs.valueSeparator << value << defs.valueSeparator << "</" << name << '>' << endls;
}

} // namespace orvo
