#ifndef JSON_TEXT_WRITER_H
#define JSON_TEXT_WRITER_H

#include <string>
#include <vector>

// Writes JSON text as nlohmann::json's dump writes it (compact, or indented by a number of
// spaces, non-ASCII as it is, invalid UTF-8 replaced), without building a JSON value: a value of
// that library reserves memory to release its members, which ends the process when no memory is
// left. The session's log, answers and output timeline are kept as plain texts and records, whose
// release never allocates, and written with this. The caller writes the members of an object in
// the order of their keys, as that library orders them.
class JsonTextWriter {
public:
    // indent: spaces per level, or -1 for compact text.
    explicit JsonTextWriter(int indent);

    void beginObject();
    void endObject();
    void beginArray();
    void endArray();
    // The key of the next member of the object.
    void key(const char* name);
    void value(const std::string& text);
    void value(bool flag);
    void value(int number);
    void value(double number);

    const std::string& text() const { return m_text; }
    // Forgets the text written so far, which the caller has taken: what follows goes on from
    // there, so that a long text can be taken in pieces.
    void clearText() { m_text.clear(); }

private:
    void beginValue();
    void open(char bracket);
    void close(char bracket);
    void newLine(std::size_t depth);

    int m_indent;
    std::string m_text;
    // For each open array or object, whether it has no member yet.
    std::vector<bool> m_empty;
    bool m_afterKey = false;
};

#endif
