/*
 * Supplies the fixed objects and frames of the SPICE environment and translates a central-body
 * text into an object index. The object list is put together once, from a table of named objects
 * followed by the further moons of Jupiter, and both the lookup and the set-up read that one list.
 * An entry's position is therefore its index everywhere: in the set-up, in the parallel list of
 * SPICE names, in the role constants of the header and in the result of findCentralBody.
 */
#include "VeldEnvironmentTable.h"

#include <algorithm>

#include "StringUtils.h"

namespace VeldEnvironmentTable {

namespace {

// One object under two names: fillSetup puts name into the set-up and spiceName at the same index
// of the separate SPICE list. Position and velocity have their own buffering flag and time step,
// in seconds; Saturn, for instance, has 600 for position and 1200 for velocity. A step is given
// even where buffering is off.
struct ObjectEntry {
    std::string name;
    std::string spiceName;
    bool isBody;
    bool positionBuffered;
    double positionTimeStep;
    bool velocityBuffered;
    double velocityTimeStep;
    double gravity;
};

// One frame, split by fillSetup in the same way. Entries that are not buffered have a time step of
// 0.
struct FrameEntry {
    std::string name;
    std::string spiceName;
    orvo::EnvironmentIF::ReferenceFrame_e referenceFrame;
    bool isDynamic;
    bool buffered;
    double timeStep;
};

// The order is fixed by the role constants: SC must stay at 0, Sun at 1, Earth at 4 and Jupiter,
// the target, at 11. An entry inserted further up would shift these roles without a compile error.
const ObjectEntry NAMED_OBJECTS[] = {
    {"SC", "HERON", false, true, 60.0, true, 60.0, 0.0},
    {"Sun", "SUN", true, true, 60.0, true, 60.0, 1.327124e20},
    {"Mercury", "MERCURY", true, false, 300.0, false, 300.0, 0.0},
    {"Venus", "VENUS", true, true, 300.0, true, 300.0, 3.248588e14},
    {"Earth", "EARTH", true, true, 300.0, true, 300.0, 3.986012e14},
    {"Moon", "MOON", true, false, 300.0, false, 300.0, 0.0},
    {"Mars", "MARS", true, false, 300.0, false, 300.0, 4.28283722e13},
    {"Saturn", "SATURN BARYCENTER", true, false, 600.0, false, 1200.0, 0.0},
    {"Uranus", "URANUS BARYCENTER", true, false, 600.0, false, 1200.0, 0.0},
    {"Neptune", "NEPTUNE BARYCENTER", true, false, 600.0, false, 1200.0, 0.0},
    {"Pluto", "PLUTO BARYCENTER", true, false, 600.0, false, 1200.0, 0.0},
    {"Jupiter", "JUPITER", true, true, 60.0, true, 60.0, 1.2668653499e17},
    {"Callisto", "CALLISTO", true, true, 60.0, true, 60.0, 7.18081e12},
    {"Europa", "EUROPA", true, true, 60.0, true, 60.0, 3.20342e12},
    {"Ganymede", "GANYMEDE", true, true, 60.0, true, 60.0, 9.88783e12},
};

// The further moons of Jupiter: bodies sampled every minute, without gravity, whose SPICE
// name is the name in capitals.
const char* const FURTHER_MOONS[] = {
    "Adrastea", "Aitne", "Amalthea", "Ananke", "Aoede", "Arche", "Autonoe", "Callirrhoe", "Carme",
    "Carpo", "Chaldene", "Cyllene", "Dia", "Eirene", "Elara", "Erinome", "Ersa", "Euanthe",
    "Eukelade", "Eupheme", "Euporie", "Eurydome", "Harpalyke", "Hegemone", "Helike", "Hermippe", "Herse",
    "Himalia", "Io", "Iocaste", "Isonoe", "Kale", "Kallichore", "Kalyke", "Kore", "Leda",
    "Lysithea", "Megaclite", "Metis", "Mneme", "Orthosie", "Pandia", "Pasiphae", "Pasithee", "Philophrosyne",
    "Praxidike", "S2003_J2", "S2003_J4", "S2003_J9", "S2003_J10", "S2003_J12", "S2003_J16", "S2003_J18",
    "S2003_J19", "S2003_J23", "S2003_J24", "S2010_J1", "S2010_J2", "S2011_J1", "S2011_J2", "S2016_J1",
    "S2017_J1", "S2017_J2", "S2017_J3", "S2017_J5", "S2017_J6", "S2017_J7", "S2017_J8", "S2017_J9",
    "Sinope", "Sponde", "Taygete", "Thebe", "Thelxinoe", "Themisto", "Thyone", "Valetudo",
};

// Here too the position counts: EME2000 at 0 is the reference frame, JUPITER at 1 the target frame
// and SC at 2 the spacecraft frame. The array size rejects a seventh entry, but a missing one
// would be filled with empty values.
const FrameEntry FRAMES[NR_OF_FRAMES] = {
    {"EME2000", "J2000", orvo::EnvironmentIF::INERTIAL, false, false, 0.0},
    {"JUPITER", "IAU_JUPITER", orvo::EnvironmentIF::INERTIAL, true, true, 120.0},
    {"SC", "HERON", orvo::EnvironmentIF::SPACECRAFT, false, false, 0.0},
    {"EUROPA", "IAU_EUROPA", orvo::EnvironmentIF::INERTIAL, true, false, 0.0},
    {"GANYMEDE", "IAU_GANYMEDE", orvo::EnvironmentIF::INERTIAL, true, false, 0.0},
    {"CALLISTO", "IAU_CALLISTO", orvo::EnvironmentIF::INERTIAL, true, false, 0.0},
};

const std::vector<ObjectEntry>& objects()
{
    // Built on the first call and shared afterwards, so references to it stay valid. The 15 named
    // objects take indices 0 to 14 and the 77 moons 15 to 91, which gives the 92 of NR_OF_OBJECTS;
    // that constant has to be kept in step by hand.
    static const std::vector<ObjectEntry> table = [] {
        std::vector<ObjectEntry> entries(std::begin(NAMED_OBJECTS), std::end(NAMED_OBJECTS));
        for (const char* moon : FURTHER_MOONS) {
            entries.push_back({moon, orvo::StringUtils::toUpper(moon), true, true, 60.0, true, 60.0, 0.0});
        }
        return entries;
    }();
    return table;
}

// The key of an object: its SPICE name without blanks.
std::string centralBodyKey(const ObjectEntry& object)
{
    std::string key = object.spiceName;
    // remove moves the kept characters forward and erase cuts the leftover tail: "SATURN
    // BARYCENTER" becomes "SATURNBARYCENTER". Names without blanks, such as "EUROPA", are their
    // own key.
    key.erase(std::remove(key.begin(), key.end(), ' '), key.end());
    return key;
}

} // namespace

int findCentralBody(const std::string& key)
{
    const std::vector<ObjectEntry>& table = objects();
    for (std::size_t index = 0; index < table.size(); index++) {
        // The key is built from the SPICE name, not the generator's name, so index 0 answers to
        // "HERON" and not to "SC", and "Europa" finds nothing because case counts.
        if (centralBodyKey(table[index]) == key) {
            return static_cast<int>(index);
        }
    }
    return -1;
}

void fillSetup(orvo::EnvironmentIF::EnvironmentSetup_s& setup, std::vector<std::string>& spiceObjects,
               std::vector<std::string>& spiceFrames)
{
    // Both lists are emptied first, so a set-up used before does not keep old entries in front,
    // which would shift the indices.
    setup.objects.clear();
    spiceObjects.clear();
    for (const ObjectEntry& entry : objects()) {
        orvo::EnvironmentIF::EnvironmentObject_s object;
        object.name = entry.name;
        object.isBody = entry.isBody;
        object.positionBuffered = entry.positionBuffered;
        object.positionTimeStep = entry.positionTimeStep;
        object.velocityBuffered = entry.velocityBuffered;
        object.velocityTimeStep = entry.velocityTimeStep;
        object.gravity = entry.gravity;
        setup.objects.push_back(object);
        // Both lists grow by one in each round; this keeps the SPICE name at the index of its
        // object.
        spiceObjects.push_back(entry.spiceName);
    }
    setup.sunObjectId = SUN_OBJECT;
    setup.earthObjectId = EARTH_OBJECT;
    setup.targetObjectId = TARGET_OBJECT;
    setup.spacecraftObjectId = SPACECRAFT_OBJECT;

    setup.frames.clear();
    spiceFrames.clear();
    for (const FrameEntry& entry : FRAMES) {
        orvo::EnvironmentIF::EnvironmentFrame_s frame;
        frame.name = entry.name;
        frame.referenceFrame = entry.referenceFrame;
        frame.isDynamic = entry.isDynamic;
        frame.buffered = entry.buffered;
        frame.timeStep = entry.timeStep;
        setup.frames.push_back(frame);
        spiceFrames.push_back(entry.spiceName);
    }
    setup.targetFrameId = TARGET_FRAME;
    setup.spacecraftFrameId = SPACECRAFT_FRAME;
}

} // namespace VeldEnvironmentTable
