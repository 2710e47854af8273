#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "JsonTextWriter.h"

namespace {

// The same document written by the writer, its members in key order, at the indent.
std::string writtenDocument(int indent)
{
    JsonTextWriter json(indent);
    json.beginObject();
    json.key("empty array");
    json.beginArray();
    json.endArray();
    json.key("empty object");
    json.beginObject();
    json.endObject();
    json.key("list");
    json.beginArray();
    json.value(20000.0);
    json.value(0.1);
    json.value(-42);
    json.value(std::string("caf\xc3\xa9 \"quoted\"\t\x01 bad \xff end"));
    json.value(true);
    json.beginObject();
    json.key("nested");
    json.beginArray();
    json.beginObject();
    json.endObject();
    json.endArray();
    json.endObject();
    json.endArray();
    json.key("text");
    json.value(std::string());
    json.endObject();
    return json.text();
}

// The writer writes what the JSON library's dump writes for the same value, compact and indented,
// texts escaped alike and invalid UTF-8 replaced.
TEST(JsonTextWriterTest, WritesWhatTheLibraryDumpsCompactAndIndented)
{
    nlohmann::json document = nlohmann::json::object();
    document["empty array"] = nlohmann::json::array();
    document["empty object"] = nlohmann::json::object();
    document["list"] = {20000.0, 0.1, -42, "caf\xc3\xa9 \"quoted\"\t\x01 bad \xff end", true,
                        {{"nested", {nlohmann::json::object()}}}};
    document["text"] = "";
    for (const int indent : {-1, 0, 4}) {
        EXPECT_EQ(writtenDocument(indent), document.dump(indent, ' ', false, nlohmann::json::error_handler_t::replace))
            << "indent " << indent;
    }
}

}  // namespace
