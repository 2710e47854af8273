/*
 * Turns the text of a JSON pointing list into snippets, stopping at the first thing that does not
 * fit. parse resets the result and the error, lets rapidjson build the tree, has checkMembers vet
 * the top-level object and then hands each list element to readSnippet, which vets it the same
 * way. Values are fetched through memberOf after that check has passed, since the string and array
 * accessors need the right JSON type.
 */
#include "JsonPtrListParser.h"

#include <algorithm>

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

namespace quorng {

// The order must follow the numbering of rapidjson's Type enum, from kNullType = 0 to kNumberType
// = 6, because typeNameOf indexes with it. False and True are separate types there, so a boolean
// has no common name.
const char* const JsonPtrListParser::kTypeNames[] = {"Null", "False", "True", "Object", "Array", "String", "Number"};

namespace {

const char* typeNameOf(const JsonValue& value)
{
    return JsonPtrListParser::kTypeNames[value.GetType()];
}

// A JSON string up to its first NUL character.
std::string textOf(const JsonValue& value)
{
    return value.GetString();
}

// The value of the member that checkMembers found under name: names are compared up to their
// first NUL character, as they were checked.
const JsonValue& memberOf(const JsonValue& object, const std::string& name)
{
    // Static, so that the returned reference stays valid; after a successful checkMembers the loop
    // finds the name first.
    static const JsonValue none;
    for (auto member = object.MemberBegin(); member != object.MemberEnd(); ++member) {
        if (textOf(member->name) == name) {
            return member->value;
        }
    }
    return none;
}

}  // namespace

bool JsonPtrListParser::parse(const std::string& text)
{
    m_snippets.clear();
    m_defaultId.clear();
    clearError();
    JsonDocument document;
    // The iterative parser accepts what the default one does without recursing into nested values.
    document.Parse<rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
    if (document.HasParseError()) {
        setError(std::string("Unable to parse JSON text: ") + rapidjson::GetParseError_En(document.GetParseError()));
        return false;
    }
    if (!document.IsObject()) {
        setError("JSON Object expected after parsing text.");
        return false;
    }
    if (!checkMembers(document, {{"defaultPtrId", "String"}, {"ptrList", "Array"}})) {
        return false;
    }
    m_defaultId = textOf(memberOf(document, "defaultPtrId"));
    const JsonValue& list = memberOf(document, "ptrList");
    // Stops at the first element that fails, leaving its error in place; an empty list is accepted
    // and gives no snippets.
    return std::all_of(list.Begin(), list.End(), [this](const JsonValue& element) {
        return readSnippet(element);
    });
}

bool JsonPtrListParser::readSnippet(const JsonValue& element)
{
    if (!element.IsObject()) {
        setError(std::string("Member type is wrong: ") + typeNameOf(element) + " , expected: Object");
        return false;
    }
    if (!checkMembers(element, {{"content", "String"}, {"endTimeDelta", "String"}, {"id", "String"},
                                {"startTimeDelta", "String"}})) {
        return false;
    }
    // Just the delta texts are filled in below; the numeric deltas keep the constructor's
    // full-observation span.
    ObsPTRSnippet snippet(textOf(memberOf(element, "id")), ObsPTRSnippet::PTR_TEXT,
                          textOf(memberOf(element, "content")));
    snippet.setPtrStartTimeDeltaStr(textOf(memberOf(element, "startTimeDelta")));
    snippet.setPtrEndTimeDeltaStr(textOf(memberOf(element, "endTimeDelta")));
    m_snippets.push_back(snippet);
    return true;
}

bool JsonPtrListParser::checkMembers(const JsonValue& object, const std::map<std::string, std::string>& expected)
{
    std::vector<std::string> seen;
    for (auto member = object.MemberBegin(); member != object.MemberEnd(); ++member) {
        const std::string name = textOf(member->name);
        const auto wanted = expected.find(name);
        if (wanted == expected.end()) {
            setError("Unknown member " + name + " found.");
            return false;
        }
        // rapidjson keeps repeated members of an object, so duplicates have to be caught here.
        // Names are already cut at a NUL, so two that differ only behind one count as the same.
        if (std::find(seen.begin(), seen.end(), name) != seen.end()) {
            setError("Member already defined: " + name);
            return false;
        }
        seen.push_back(name);
        const std::string type = typeNameOf(member->value);
        if (type != wanted->second) {
            setError("Member type is wrong: " + type + " , expected: " + wanted->second);
            return false;
        }
    }
    // The map is sorted by name, so an empty snippet object is reported as lacking "content"
    // first.
    for (const auto& key : expected) {
        if (std::find(seen.begin(), seen.end(), key.first) == seen.end()) {
            setError("Member " + key.first + " not found.");
            return false;
        }
    }
    return true;
}

std::vector<ObsPTRSnippet> JsonPtrListParser::getObsPTRSnippets() const
{
    return m_snippets;
}

std::string JsonPtrListParser::getDefaultObsPTRSnippetId() const
{
    return m_defaultId;
}

bool JsonPtrListParser::hasError() const
{
    return m_error;
}

std::string JsonPtrListParser::getErrorMessage() const
{
    return m_errorMessage;
}

void JsonPtrListParser::setError(const std::string& message)
{
    m_error = true;
    m_errorMessage = message;
}

void JsonPtrListParser::clearError()
{
    m_error = false;
    m_errorMessage.clear();
}

}  // namespace quorng
