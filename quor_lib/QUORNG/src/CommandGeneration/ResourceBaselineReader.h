#ifndef QUORNG_RESOURCE_BASELINE_READER_H
#define QUORNG_RESOURCE_BASELINE_READER_H

namespace quorng {

class ObservationResources;

// The process-wide resource baseline of the observations. Not complete yet: only the
// process-wide object exists; it installs no hook and holds no observation.
class ResourceBaselineReader {
public:
    // The process-wide object, created on the first call and again after it was deleted.
    static ResourceBaselineReader* Instance();
    virtual ~ResourceBaselineReader();

    ResourceBaselineReader(const ResourceBaselineReader&) = delete;
    ResourceBaselineReader& operator=(const ResourceBaselineReader&) = delete;

    // Gives the observation to the experiment of its label: 1 when one takes it (and owns it),
    // 0 when none does and the caller keeps it.
    int addConsumer(ObservationResources* observation);
    void sortLists();
    // Forgets every observation handed over.
    void reset();

private:
    ResourceBaselineReader();

    static ResourceBaselineReader* _instance;
};

}  // namespace quorng

#endif
