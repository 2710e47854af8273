// Reads the JSON pointing list of an observation definition: a top-level object with the
// default snippet id "defaultPtrId" and the array "ptrList" of snippets, each with "id",
// "startTimeDelta", "endTimeDelta" and "content". The shape is checked strictly (every member
// known, present once, of its JSON type); the first error met is kept as a text. What the texts
// mean is judged by the definition reader.
#ifndef QUORNG_JSON_PTR_LIST_PARSER_H
#define QUORNG_JSON_PTR_LIST_PARSER_H

#include <map>
#include <string>
#include <vector>

#include "JsonDocument.h"
#include "ObsPTRSnippet.h"

namespace quorng {

class JsonPtrListParser {
public:
    // The names of the JSON value types, indexed by the type.
    static const char* const kTypeNames[];

    // True when the whole text was accepted; false with the error set otherwise, keeping the
    // snippets of the elements read before the failing one.
    bool parse(const std::string& text);

    std::vector<ObsPTRSnippet> getObsPTRSnippets() const;
    std::string getDefaultObsPTRSnippetId() const;

    bool hasError() const;
    std::string getErrorMessage() const;
    void setError(const std::string& message);
    void clearError();

    // True when the object holds every expected member once, with the expected type name, and
    // no other member; false after setError otherwise.
    bool checkMembers(const JsonValue& object, const std::map<std::string, std::string>& expected);

private:
    bool readSnippet(const JsonValue& element);

    std::vector<ObsPTRSnippet> m_snippets;
    std::string m_defaultId;
    bool m_error = false;
    std::string m_errorMessage;
};

}  // namespace quorng

#endif
