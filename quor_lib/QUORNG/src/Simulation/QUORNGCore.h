#ifndef QUORNG_QUORNG_CORE_H
#define QUORNG_QUORNG_CORE_H

namespace quorng {

// The extension layer's per-step simulation beside the timeline executor, held by the
// instrument simulator for the whole session. Not complete yet: it only records that it was
// initialised; the power-model hooks, stores, devices and output writers come with it later.
class QUORNGCore {
public:
    QUORNGCore();
    ~QUORNGCore();

    QUORNGCore(const QUORNGCore&) = delete;
    QUORNGCore& operator=(const QUORNGCore&) = delete;

    bool isInitialised() const;
    // Once per session, after the planning-engine configuration is read and before the timeline
    // executor is initialised.
    void init();
    // Whether the layer's run objects write their output files.
    void setGenerateOutputFiles(bool generate);
    // Creates the layer's run objects and output writers; once per run, after the executor.
    void initialiseSimulation();
    // One step of the layer, after the executor's step.
    void simulationTimeStep();
    // Ends the run of the layer.
    void finaliseSimulation();

private:
    bool initialised;
    bool generateOutputFiles;
};

}  // namespace quorng

#endif
