#ifndef ORVO_XML_WRITER_UTILS_H
#define ORVO_XML_WRITER_UTILS_H

#include <ostream>
#include <string>

#include "OutputDefinitions.h"

namespace orvo {

class NamedReference;

// The pieces of the XML that the attitude generator writes. Lines end by endls; numbers take
// the precision of the stream, which the top-level writer sets from its output settings.
class XmlWriterUtils {
public:
    // The text with &, <, >, " and ' replaced by their entities, for an attribute value.
    static std::string escapeText(const std::string& text);
    // A blank, the name, "=" and the escaped value in double quotes.
    static void writeAttribute(std::ostream& os, const char* name, const std::string& value);
    // The indentation, "<" and the tag, with the attribute name when the definition has a
    // current name; the start tag stays open for further attributes.
    static void openElement(std::ostream& os, const std::string& indent, const std::string& tag,
                            const NamedReference& definition);
    // Completes an open start tag as an empty element standing for the reference.
    static void closeAsReference(std::ostream& os, const std::string& reference);
    // One line at the indentation: the start tag (with the attribute units when units is not
    // null), the separator, the value, the separator and the end tag.
    static void writeValueElement(std::ostream& os, const OutputDefinitions::OutputDefs_s& defs,
                                  const std::string& indent, const char* name, const char* units, double value);
};

} // namespace orvo

#endif
