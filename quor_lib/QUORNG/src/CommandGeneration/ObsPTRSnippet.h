// One pointing-request snippet of an observation definition: its id, its pointing request text
// and where its pointing starts and ends relative to the observation.
// Not complete yet: only the fields and their getters; the definition-file reader fills them.
#ifndef QUORNG_OBS_PTR_SNIPPET_H
#define QUORNG_OBS_PTR_SNIPPET_H

#include <string>

namespace quorng {

class ObsPTRSnippet {
public:
    // kind: 0 from the observation start, 1 from its middle, 2 from its end, any other value no
    // offset; delta in seconds.
    struct DeltaPtrTime {
        int kind = -1;
        double delta = 0.0;
    };

    ObsPTRSnippet(const std::string& id, const std::string& value, const DeltaPtrTime& startDelta,
                  const DeltaPtrTime& endDelta);

    std::string getId() const;
    std::string getValue() const;
    DeltaPtrTime getPtrStartTimeDelta() const;
    DeltaPtrTime getPtrEndTimeDelta() const;

private:
    std::string m_id;
    std::string m_value;
    DeltaPtrTime m_startDelta;
    DeltaPtrTime m_endDelta;
};

}  // namespace quorng

#endif
