#ifndef ORVO_ATTITUDE_EVENT_HANDLER_H
#define ORVO_ATTITUDE_EVENT_HANDLER_H

#include <functional>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "AttitudeValue.h"
#include "EventDefinitions.h"
#include "FDXmlHandler.h"
#include "MomentumMgr.h"

namespace orvo {

class AttitudeProfileList;
class DirectionDefinition;
class ModuleRegistryIF;
class PositionDefinition;
class SurfaceDefinition;

// The attitude event handler: the events a host defines in an event definitions file (a
// distance, an angle, an object in a field of view, an eclipse, a local time, a panel
// illumination, a gravity-gradient torque), one configuration record per event, and the
// run-time state from which the events are evaluated along the attitude.
//
// Configuration records are plain: copying one copies its definition pointers as they are,
// and only cleanupEventConfig deletes them, so each record has one owner by convention (the
// copy kept in eventConfigs or in an aggregate's member list).
class EventHandler : public FDXmlHandler {
public:
    // The row of the type table; row 0 is no valid type.
    enum EventType_e : int {
        UNDEFINED_EVENT = 0,
        DISTANCE_TO_OBJECT = 1,
        OBJECT_ONEWAY_LIGHTTIME = 2,
        OBJECT_ANGULAR_SIZE = 3,
        OBJECT_OCCULTATION = 4,
        FULL_ECLIPSE = 5,
        PARTIAL_ECLIPSE = 6,
        ANGULAR_DISTANCE = 7,
        TARGET_AZIMUTH = 8,
        TARGET_ELEVATION = 9,
        FULL_OBJ_IN_FOV = 10,
        PARTIAL_OBJ_IN_FOV = 11,
        LIMB_ANG_DIST = 12,
        LIMB_ROTATION = 13,
        SUB_SC_PHASE_ANGLE = 14,
        TARGET_PHASE_ANGLE = 15,
        SUB_SC_SUN_ELEVATION = 16,
        TARGET_SUN_ELEVATION = 17,
        SUB_SC_LOCAL_TIME = 18,
        TARGET_LOCAL_TIME = 19,
        TOTAL_BODY_RATE = 20,
        TARGET_BODY_ANG_VEL = 21,
        THERMAL_CONSTRAINT = 22,
        PANEL_ILLUMINATION = 23,
        PANEL_SAA = 24,
        WMM_GGT_X = 25,
        WMM_GGT_Y = 26,
        WMM_GGT_Z = 27,
    };
    static constexpr int NR_OF_EVENT_TYPES = 28;

    // What one event type needs.
    struct EventDef_s {
        std::string name;
        bool isParametric;
        UnitType_e unitType;
        // The unit of the parameter unless the event names another.
        std::string unit;
        bool needsAttitude;
        bool usesFov;
        bool usesSurface;
        bool isPeriodic;
        // The cycle of a periodic parameter, in unit.
        double periodicRange;
        double periodicStart;
    };
    static const EventDef_s eventDefList[NR_OF_EVENT_TYPES];

    enum FovType_e : int { FOV_NONE = 0, FOV_CIRCULAR = 1, FOV_RECTANGULAR = 2, FOV_CUSTOM = 3 };
    enum AreaType_e : int { AREA_UNDEFINED = 0, AREA_NONE = 1, AREA_RADIUS = 2, AREA_ANGLE = 3 };
    enum ThermalType_e : int { THERMAL_UNDEFINED = 0, THERMAL_ZX = 1 };
    enum PanelType_e : int {
        PANEL_NONE = 0,
        PANEL_PLUS_X = 1,
        PANEL_MINUS_X = 2,
        PANEL_PLUS_Y = 3,
        PANEL_MINUS_Y = 4,
        PANEL_PLUS_Z = 5,
        PANEL_MINUS_Z = 6,
        PANEL_NORMAL = 7,
    };

    // One configured event. Angles in degrees, distances in metres, times in seconds; limits
    // and threshold in the output unit. The eight definitions are in the spacecraft frame but
    // for the inertial target.
    struct EventConfig_s {
        std::string name;
        EventType_e type = UNDEFINED_EVENT;
        bool isAggregate = false;
        // The aggregate's member list in eventAggregates.
        int aggregateIndex = 0;
        bool hasOutputUnit = false;
        std::string outputUnit;
        bool hasMinValue = false;
        double minValue = 0.0;
        bool hasMaxValue = false;
        double maxValue = 0.0;
        bool hasThreshold = false;
        double threshold = 0.0;
        bool inverted = false;
        bool getProfile = false;
        bool hasTimeStep = false;
        double timeStep = 0.0;
        int fovType = FOV_NONE;
        DirectionDefinition* boresight = nullptr;
        DirectionDefinition* refAxis = nullptr;
        double diameter = 0.0;
        double width = 0.0;
        double height = 0.0;
        std::vector<double> fovXPoints;
        std::vector<double> fovYPoints;
        int numHeightPoints = 0;
        int numWidthPoints = 0;
        bool includeSky = false;
        double illumThreshold = 0.0;
        PositionDefinition* object = nullptr;
        DirectionDefinition* target = nullptr;
        DirectionDefinition* planeX = nullptr;
        DirectionDefinition* planeY = nullptr;
        int areaType = AREA_UNDEFINED;
        double areaRadius = 0.0;
        double areaAngle = 0.0;
        int thermalType = THERMAL_UNDEFINED;
        double minSunAngle = 0.0;
        bool minInclusive = false;
        double maxSunAngle = 0.0;
        bool maxInclusive = false;
        int panelType = PANEL_NONE;
        DirectionDefinition* panelNormal = nullptr;
        SurfaceDefinition* surface = nullptr;
        // Internal value times the scale: the value in the row's unit, resp. the output unit.
        double tableUnitScale = 0.0;
        double outputUnitScale = 0.0;
    };

    // The member events of one aggregate, in file order.
    struct EventAggregate_s {
        std::vector<EventConfig_s> events;
    };

    // The run-time record of one configured event. Vectors and matrices (by rows) are in
    // the spacecraft frame.
    struct EventData_s {
        double boresightDir[3] = {0.0, 0.0, 0.0};
        double refAxisDir[3] = {0.0, 0.0, 0.0};
        // Columns: the frame's X and Y axes and the boresight.
        double fovFrame[3][3] = {};
        // Columns: plane X, plane Y and their normal.
        double planeFrame[3][3] = {};
        double panelNormalDir[3] = {0.0, 0.0, 0.0};
        // 0 undefined, 1 point, 2 sphere, 3 ellipse.
        int objectShape = 0;
        double objectRadius = 0.0;
        // Not owned: the event's own surface, else the default surface.
        SurfaceDefinition* activeSurface = nullptr;
        double period = 0.0;
        double periodStart = 0.0;
        double periodEnd = 0.0;
        bool rangeDefined = false;
        bool rangeWraps = false;
        double rangeMid = 0.0;
        bool minBandDefined = false;
        double minBandLow = 0.0;
        double minBandHigh = 0.0;
        bool minBandWraps = false;
        bool maxBandDefined = false;
        double maxBandLow = 0.0;
        double maxBandHigh = 0.0;
        bool maxBandWraps = false;
        bool currentState = false;
        double windowStart = 0.0;
        double windowMinValue = 0.0;
        double windowMaxValue = 0.0;
        double nextSampleTime = 0.0;
        bool minHold = false;
        bool maxHold = false;
        std::vector<EventData_s> memberData;
    };

    // The geometry at one time: positions in metres relative to the environment's reference
    // object in its inertial frame; the attitude matrix takes the spacecraft frame into the
    // inertial one.
    struct EnvironmentData_s {
        double spacecraftPos[3] = {0.0, 0.0, 0.0};
        double sunPos[3] = {0.0, 0.0, 0.0};
        AttitudeValue attitude;
        double attitudeMatrix[3][3] = {};
        double sunDirection[3] = {0.0, 0.0, 0.0};
        double sunDirectionSc[3] = {0.0, 0.0, 0.0};
    };

    // The message texts of one geometric definition element of an event.
    struct DefinitionTexts_s;

    explicit EventHandler(const ModuleRegistryIF* registry);
    ~EventHandler();

    EventHandler(const EventHandler&) = delete;
    EventHandler& operator=(const EventHandler&) = delete;

    // Forgets the whole configuration and run-time state; the file name for messages stays.
    void cleanup();

    // Gives every field its initial value without deleting the definitions it points to.
    static void initialiseEventConfig(EventConfig_s& config);
    // Deletes the eight definitions of the record and nulls their pointers.
    static void cleanupEventConfig(EventConfig_s& config);

    // Replace one direction of the record by its default in the spacecraft frame; false
    // when it cannot be built, resolved or evaluated (a built one stays in the record).
    bool setDefaultBoresight(EventConfig_s& config);
    bool setDefaultRefAxis(EventConfig_s& config);
    bool setDefaultPlaneX(EventConfig_s& config);
    bool setDefaultPlaneY(EventConfig_s& config);
    // The record takes the definition (also on failure), which is resolved and evaluated.
    bool setRefAxis(EventConfig_s& config, DirectionDefinition* definition);

    // The default surface and every configured event as text.
    void dumpEventConfig(std::ostream& out) const;

    // Replaces the configuration by the definitions of the text (empty: none).
    bool initialiseEvents(const char* text);
    // Adds the definitions of the text to the configuration; true when nothing failed.
    bool parseEventDefinitions(const char* text);
    // Reads one event element; a failed record holds no definitions.
    bool parseEventConfig(const XmlNode* element, EventConfig_s& config);
    // Reads one aggregate element into its member list and its aggregate record; the
    // element's name and reference attributes are rewritten in the document per member.
    bool parseEventAggregate(const XmlNode* element, EventAggregate_s& aggregate, EventConfig_s& config);
    // The file named in the messages of later readings.
    void setFileTraceData(const std::string& name);
    void resetFileTraceData();

    int getNrOfConfiguredEvents() const { return static_cast<int>(eventConfigs.size()); }

    // The event window computation: the share of the compute step, of the profile's span and
    // of the sample step kept free before a profile's end, and whether the first sampled time
    // of each profile always takes a parameter sample.
    static constexpr double TIME_STEP_FACTOR = 0.1;
    static constexpr double PROFILE_FACTOR = 0.2;
    static constexpr double PARAMETER_FACTOR = 0.05;
    static constexpr bool FORCE_FIRST_SAMPLE = true;

    // Run-time records and the geometry of one time.
    // Fills the record of one configured event; false when a definition cannot be evaluated.
    bool getEventRuntimeData(const EventConfig_s& config, EventData_s& data) const;
    // Builds the run-time records, the environment definitions and the momentum engines.
    bool initEventStates();
    // Whether the last initEventStates succeeded, so that the states can be updated.
    bool getStatesInitialised() const { return statesInitialised; }
    // Sets the current time and geometry; an undefined attitude leaves the geometry invalid.
    bool updateEventStates(double time, const AttitudeValue& attitude);
    bool getEnvironmentData(double time, const AttitudeValue& attitude, PositionDefinition* spacecraft,
                            PositionDefinition* sun, DirectionDefinition* spacecraftSun,
                            EnvironmentData_s& environment) const;
    // Lets the momentum manager follow the object of a gravity-gradient torque event.
    void registerEventIndex(int index);
    bool getEventIndex(const std::string& name, int& index) const;
    bool getEventName(int index, std::string& name) const;
    // The flags of the event's type; false for an index out of range.
    bool getEventNeedsAttitude(int index) const;
    bool getEventIsParametric(int index) const;
    static bool isWmmGravityGradientTorqueEvent(int type);

    // Evaluation. Values are in the event's output unit, brought into the cycle of a periodic
    // parameter; 0 for a non-parametric event.
    // The state at the last update time.
    bool computeEventState(int index, double time, bool& state, double& value);
    // One event or aggregate; state must be false on entry.
    bool processEventState(double time, const EnvironmentData_s& environment, const EventConfig_s& config,
                           const EventDef_s& typeRow, EventData_s& data, bool& state, double& value) const;
    // The parameter in its internal unit; valid false when it does not exist at the time.
    bool processEventStateParametric(double time, const EnvironmentData_s& environment, const EventConfig_s& config,
                                     const EventDef_s& typeRow, const EventData_s& data, double& value,
                                     bool& valid) const;
    // Sets state when the condition of a non-parametric type holds.
    bool processEventStateNonParametric(double time, const EnvironmentData_s& environment,
                                        const EventConfig_s& config, const EventDef_s& typeRow,
                                        const EventData_s& data, bool& state) const;
    // Scales the value into the output unit and folds it into the cycle, then tests it
    // against the limits and the tolerance bands.
    static void isParamValueInRegion(const EventConfig_s& config, const EventDef_s& typeRow, const EventData_s& data,
                                     double& value, bool& inRegion, bool& nearMin, bool& nearMax);
    // One component of the object's gravity-gradient torque, newton-metres; 0 when unknown.
    double computeWmmGravityGradientTorque(const EventConfig_s& config, int axis) const;

    // Overrides of the configuration, reaching the states at the next initEventStates.
    bool setParameterProfile(int index, bool flag);
    bool resetParameterProfile(int index);
    bool setParameterTimeStep(int index, double step);
    bool resetParameterTimeStep(int index);
    bool setEventMinValue(int index, double value);
    bool resetEventMinValue(int index);
    bool setEventMaxValue(int index, double value);
    bool resetEventMaxValue(int index);
    bool setSurfaceDefinition(int index, const SurfaceDefinition& surface);
    bool resetSurfaceDefinition(int index);

    // Event windows of the listed events over the profile list; a bound of 0 is the list's.
    bool computeEvents(const std::vector<int>& indices, AttitudeProfileList& profileList, double startTime,
                       double endTime, std::vector<EventDefinitions::EventData_s>& results) const;
    // Samples one profile's part of the range; isLast when the range ends inside it.
    bool processProfile(const std::vector<int>& indices, AttitudeProfileList& profileList, double start, double end,
                        bool isLast, double computeStep, double profileStep, std::vector<EventData_s>& runtimeData,
                        std::vector<EventDefinitions::EventData_s>& results) const;
    void dumpEventDataList(std::ostream& out, const std::vector<int>& indices,
                           const std::vector<EventDefinitions::EventData_s>& results) const;

protected:
    SurfaceDefinition* defaultSurface;
    std::vector<EventConfig_s> eventConfigs;
    bool statesInitialised;
    std::vector<EventData_s> eventDataList;
    double lastUpdateTime;
    PositionDefinition* spacecraftPosition;
    PositionDefinition* sunPosition;
    DirectionDefinition* spacecraftSunDirection;
    bool environmentDataValid;
    EnvironmentData_s environmentData;
    std::vector<EventAggregate_s> eventAggregates;
    std::set<std::string> wmmObjectNames;
    MomentumMgr momentumMgr;
    // Copies of the configurations the run-time records were built from (their definitions
    // owned by eventConfigs): the states keep to them until the records are built again, so
    // that overrides take effect at the next initEventStates.
    std::vector<EventConfig_s> stateConfigs;
    // Surfaces replaced while run-time records may still point at them; deleted when the
    // records are built again.
    std::vector<SurfaceDefinition*> retiredSurfaces;

private:
    // Run-time records.
    bool getObjectShape(const EventConfig_s& config, EventData_s& data) const;
    static void setToleranceBands(const EventConfig_s& config, EventData_s& data);
    // The Sun and spacecraft positions and the direction between them; false with the
    // messages when the environment lacks either object.
    bool buildEnvironmentDefinitions(std::unique_ptr<PositionDefinition>& spacecraft,
                                     std::unique_ptr<PositionDefinition>& sun,
                                     std::unique_ptr<DirectionDefinition>& spacecraftSun) const;
    // The environment name of a torque event's object; false when it has none.
    bool getTorqueObjectName(const EventConfig_s& config, std::string& name) const;
    void addMomentumEngines();
    void retireSurface(SurfaceDefinition* surface);
    void deleteRetiredSurfaces();
    // Reports "Event index N out of range" for an index outside [0, count).
    bool checkEventIndex(int index, std::size_t count) const;

    // Evaluation.
    bool processAggregateState(double time, const EnvironmentData_s& environment, const EventConfig_s& config,
                               EventData_s& data, bool& state, double& value) const;
    static void applyHysteresis(const EventConfig_s& config, EventData_s& data, bool nearMin, bool nearMax,
                                bool& state, double& value);
    static void clearLatches(const EventConfig_s& config, EventData_s& data);
    // r: the object position at the time minus the spacecraft position.
    bool getObjectVector(double time, const EnvironmentData_s& environment, const EventConfig_s& config,
                         double r[3]) const;
    // The target direction in the spacecraft frame.
    bool getTargetDirectionSc(double time, const EnvironmentData_s& environment, const EventConfig_s& config,
                              double direction[3]) const;
    bool computeObjectParameter(double time, const EnvironmentData_s& environment, const EventConfig_s& config,
                                const EventDef_s& typeRow, const EventData_s& data, double& value) const;
    bool computeSurfaceParameter(double time, const EnvironmentData_s& environment, const EventConfig_s& config,
                                 const EventData_s& data, double& value, bool& valid) const;
    bool computeTargetBodyAngVel(double time, const EnvironmentData_s& environment, double& value) const;
    bool getPanelNormal(const EventConfig_s& config, const EventDef_s& typeRow, const EventData_s& data,
                        double normal[3]) const;
    bool testObjectInFov(double time, const EnvironmentData_s& environment, const EventConfig_s& config,
                         const EventData_s& data, bool& state) const;
    static bool testThermalConstraint(const EventConfig_s& config, const EnvironmentData_s& environment);

    // Overrides.
    // Changes the configuration at the index when the index is valid and its type parametric;
    // false with the messages otherwise.
    bool changeParametricConfig(int index, const char* refusal, const std::function<void(EventConfig_s&)>& change);
    static void setLimit(EventConfig_s& config, double value, bool& flag, double& limit);
    // Whether the event accepts a surface change; false with the messages otherwise.
    bool checkSurfaceChange(int index, const char* refusal, const char* targetFailure);

    // Event windows.
    bool checkComputeRange(AttitudeProfileList& profileList, double& startTime, double& endTime) const;
    bool readComputeStep(ConfigDefinitions::ParameterID_e id, const char* name, double startTime, double endTime,
                         double& step) const;
    bool sampleParameter(const EventConfig_s& config, const EventDef_s& typeRow, EventData_s& data, double time,
                         double end, double span, double profileStep, double value,
                         EventDefinitions::EventData_s& result) const;
    static void updateWindow(const EventDef_s& typeRow, EventData_s& data, bool state, double time, double value,
                             EventDefinitions::EventData_s& result);
    static void trackWindowValues(EventData_s& data, double value);

    // The working state of one event element being read.
    struct EventReading_s {
        const XmlNode* element;
        EventConfig_s* config;
        std::string context;
        bool failed = false;
        bool objectIsTargetBody = false;
        // Elements refused by an earlier check, which are then not read.
        bool refuseRefAxis = false;
        bool refuseDiameter = false;
        bool refuseWidth = false;
        bool refuseHeight = false;
        bool refuseXPoints = false;
        bool refuseYPoints = false;
        bool refuseSurface = false;
        bool circularRefAxisDue = false;
    };
    bool readEventConfig(EventReading_s& reading);
    void readEventName(EventReading_s& reading, const XmlAttribute* attribute);
    bool readEventType(EventReading_s& reading);
    bool setTypeDefaults(EventReading_s& reading);
    bool checkTypeSchema(const EventReading_s& reading) const;
    void setUnitScales(EventReading_s& reading);
    void readScalarSettings(EventReading_s& reading);
    void checkValueRange(EventReading_s& reading, const XmlNode* minNode, const XmlNode* maxNode);
    bool checkClosing(EventReading_s& reading);
    void readDefaultSurface(const XmlNode* element, bool& failed);
    void readAggregateMembers(const XmlNode* element, const XmlNode* reference, const std::string& references,
                              const std::string& context, EventAggregate_s& aggregate);

    // The geometric settings, in reading order; false ends the event at once.
    bool readGeometry(EventReading_s& reading);
    void readFovType(EventReading_s& reading);
    void checkFovElements(EventReading_s& reading);
    void setCircularRefAxis(EventReading_s& reading);
    void checkAlignment(EventReading_s& reading, DirectionDefinition* first, DirectionDefinition* second,
                        const char* firstElement, const char* secondElement, const char* firstFailure,
                        const char* secondFailure, const char* alignedError);
    void readFovSizes(EventReading_s& reading);
    void readFovPoints(EventReading_s& reading);
    void readFovOptions(EventReading_s& reading);
    bool readObject(EventReading_s& reading);
    void checkObjectKind(EventReading_s& reading, const std::string& targetName, int targetId, int spacecraftId);
    void checkLandmark(EventReading_s& reading, const std::string& targetName);
    void readArea(EventReading_s& reading);
    void readThermal(EventReading_s& reading);
    void readPanel(EventReading_s& reading);
    // Reads the element into the member; false when it is absent or failed.
    bool readDirection(EventReading_s& reading, const char* elementName, DirectionDefinition*& member);
    bool readPosition(EventReading_s& reading, PositionDefinition*& member);
    bool readSurface(EventReading_s& reading, SurfaceDefinition*& member);
    // Reads the texts' element with the parser into a new definition that replaces the member,
    // then settles it; false when the element is absent or failed.
    template <class T, class Parse>
    bool readDefinition(EventReading_s& reading, const DefinitionTexts_s& texts, T*& member, Parse parse);
    // Resolves and evaluates a definition read from the element, with the texts' Infos.
    template <class T>
    bool settleDefinition(EventReading_s& reading, const XmlNode* node, T& definition,
                          const DefinitionTexts_s& texts);
    const XmlNode* child(const EventReading_s& reading, const char* name) const;
    // An Error at the element's line; the event fails.
    void refuse(EventReading_s& reading, const std::string& text, const XmlNode* node);
    // "Zero" or "Negative" and the rest for a value of 0 or less; the event fails.
    void checkPositive(EventReading_s& reading, double value, const char* rest, const XmlNode* node);

    // The texts of one default direction.
    struct DefaultDirection_s {
        double coordinates[3];
        const char* resolveFailure;
        const char* evaluateFailure;
    };

    bool setDefaultDirection(DirectionDefinition*& member, const DefaultDirection_s& defaults);
    void dumpEventConfig(std::ostream& out, int index, const EventConfig_s& config) const;
};

} // namespace orvo

#endif
