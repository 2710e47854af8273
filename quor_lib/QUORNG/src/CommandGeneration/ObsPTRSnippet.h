// One pointing-request snippet of an observation definition: a named piece of pointing-request
// text (or the name of the file that holds it) and the times, relative to the observation, at
// which the pointing it describes starts and ends. A plain value type.
#ifndef QUORNG_OBS_PTR_SNIPPET_H
#define QUORNG_OBS_PTR_SNIPPET_H

#include <cstdint>
#include <string>

namespace quorng {

class ObsPTRSnippet {
public:
    // What the value holds.
    enum ObsPTRSnippetType_e : int32_t {
        PTR_TEXT = 0,          // pointing-request text
        PTR_INCLUDE_FILE = 1,  // the name of a file
    };

    // The point of the observation a delta counts from; an instance takes any other value as the
    // observation start (for a start delta) or end (for an end delta), without offset.
    enum DeltaReference : int32_t {
        START = 0,
        CENTER = 1,
        END = 2,
    };

    struct DeltaPtrTime {
        DeltaReference reference;
        double offset;  // seconds, may be negative
    };

    // Both delta texts empty; the pointing spans the whole observation (START + 0 to END + 0).
    ObsPTRSnippet(const std::string& id, ObsPTRSnippetType_e type, const std::string& value);

    std::string getId() const;
    std::string getValue() const;
    void setValue(std::string value);
    ObsPTRSnippetType_e getType() const;
    void setType(ObsPTRSnippetType_e type);

    // The deltas as written in a definition; setting a text does not change the delta value.
    std::string getPtrStartTimeDeltaStr() const;
    std::string getPtrEndTimeDeltaStr() const;
    void setPtrStartTimeDeltaStr(const std::string& text);
    void setPtrEndTimeDeltaStr(const std::string& text);

    const DeltaPtrTime& getPtrStartTimeDelta() const;
    const DeltaPtrTime& getPtrEndTimeDelta() const;
    void setPtrStartTimeDelta(const DeltaPtrTime& delta);
    void setPtrEndTimeDelta(const DeltaPtrTime& delta);

private:
    std::string m_id;
    ObsPTRSnippetType_e m_type;
    std::string m_value;
    std::string m_startDeltaText;
    std::string m_endDeltaText;
    DeltaPtrTime m_startDelta;
    DeltaPtrTime m_endDelta;
};

}  // namespace quorng

#endif
