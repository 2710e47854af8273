// The completion of a Sun Tracking Fixroll block when an entry is built from it: the
// reference time from the block timing or from the height of the Sun ray over Mars, and the
// roll from the geometry of the Sun, Mars and the ecliptic pole at that time.
#include "PointingBlock.h"

#include <cmath>

#include "DirectionDefinition.h"
#include "EnvironmentHandler.h"
#include "MathUtils.h"
#include "MessageHandler.h"
#include "ModuleRegistryIF.h"
#include "PositionDefinition.h"
#include "SurfaceDefinition.h"

namespace orvo {

namespace {

// The sampling step of the height search, in seconds.
constexpr double HEIGHT_SEARCH_STEP = 4.0;
// The radius of the sphere over which the Sun ray's height is measured, in metres.
constexpr double MARS_SPHERE_RADIUS = 3397520.0;
// The ecliptic pole in EME2000.
constexpr double FIX_ROLL_ECLIPTIC_POLE[3] = {0.0, -0.3987, 0.9171};
// The spacecraft axis that the roll aligns.
constexpr double SPACECRAFT_Z_AXIS[3] = {0.0, 0.0, 1.0};

// An object of the environment; an index the environment does not have fails where the
// position is used.
int objectIdOf(const EnvironmentHandler& environment, const char* name)
{
    int id = -1;
    environment.getEnvObjectId(name, id);
    return id;
}

// The definition of the entry and the handlers of its registry that completing its fix roll
// uses.
struct FixRollContext_s {
    BlockDefinition* definition = nullptr;
    const ModuleRegistryIF* registry = nullptr;
    EnvironmentHandler* environment = nullptr;
    MessageHandler* messages = nullptr;
};

enum FixRollCheck_e { FIX_ROLL_NOT_NEEDED, FIX_ROLL_NEEDED, FIX_ROLL_FAILED };

// Whether the definition is a Sun Tracking Fixroll block to complete (its context filled), is
// another block (nothing to do), or cannot be asked: no definition, one that does not
// evaluate, or a registry without an environment or message handler.
FixRollCheck_e checkFixRoll(BlockDefinition* definition, FixRollContext_s& context)
{
    BlockDefinition::MissionPointingMode_e mode = BlockDefinition::MPM_GENERIC;
    if (definition == nullptr || !definition->getMissionPointingMode(mode)) {
        return FIX_ROLL_FAILED;
    }
    if (mode != BlockDefinition::MPM_SUN_TRACKING_FIXROLL) {
        return FIX_ROLL_NOT_NEEDED;
    }
    context.definition = definition;
    context.registry = definition->getModuleRegistry();
    context.environment = context.registry->getEnvironmentHandler();
    context.messages = context.registry->getMessageHandler();
    return context.environment != nullptr && context.messages != nullptr ? FIX_ROLL_NEEDED : FIX_ROLL_FAILED;
}

PositionDefinition objectPosition(const ModuleRegistryIF* registry, int objectId)
{
    PositionDefinition position(registry);
    position.setObject(objectId);
    return position;
}

// The unit direction from one position to the other at the time.
bool directionBetween(const ModuleRegistryIF* registry, const PositionDefinition& origin,
                      const PositionDefinition& target, double time, double* direction)
{
    DirectionDefinition between(registry);
    between.setOriginTarget(origin, target, false);
    return between.getDirection(time, direction);
}

// The roll offset at the time: the signed angle about the Sun direction from the ecliptic pole
// to Mars, both seen across it. Answers the failure text of a direction that cannot be had,
// else null.
const char* rollOffsetAt(const ModuleRegistryIF* registry, const EnvironmentHandler& environment, double time,
                         const DirectionDefinition& eclipticPole, double& offset)
{
    int spacecraftId = -1;
    environment.getSpacecraftObjectId(spacecraftId);
    const PositionDefinition spacecraft = objectPosition(registry, spacecraftId);
    double marsDirection[3];
    if (!directionBetween(registry, spacecraft, objectPosition(registry, objectIdOf(environment, "MARS")), time,
                          marsDirection)) {
        return "Cannot get Mars to Spacecraft direction";
    }
    double sunDirection[3];
    if (!directionBetween(registry, spacecraft, objectPosition(registry, objectIdOf(environment, "SUN")), time,
                          sunDirection)) {
        return "Cannot get Sun to Spacecraft direction";
    }
    DirectionDefinition pole(eclipticPole);
    double poleDirection[3];
    if (!pole.getDirection(time, poleDirection)) {
        return "Cannot get Ecliptic Pole direction";
    }
    double marsAcross[3];
    double poleAcross[3];
    MathUtils::projVecToPlane(marsDirection, sunDirection, marsAcross);
    MathUtils::projVecToPlane(poleDirection, sunDirection, poleAcross);
    offset = MathUtils::relAngle(poleAcross, marsAcross, sunDirection);
    return nullptr;
}

} // namespace

bool PointingBlock::fixRollRefTime(double deltaTime, BlockDefinition::TimeRef_e timeRef, double refValue,
                                   BlockDefinition::RefType_e refType, double& refTime)
{
    if (refType == BlockDefinition::REF_HEIGHT || refType == BlockDefinition::MIN_HEIGHT) {
        return calculateSunTrackingFixRollRefTime(refValue, refTime, refType);
    }
    refTime = deltaTime;
    if (timeRef == BlockDefinition::BLOCK_START) {
        refTime += m_startTime;
    } else if (timeRef == BlockDefinition::BLOCK_CENTER) {
        refTime += m_startTime + 0.5 * (m_endTime - m_startTime);
    } else if (timeRef == BlockDefinition::BLOCK_END) {
        refTime += m_endTime;
    }
    return true;
}

bool PointingBlock::calculateTrackSunFixRoll()
{
    FixRollContext_s context;
    const FixRollCheck_e check = checkFixRoll(getReferenceBlockDefinition(), context);
    if (check != FIX_ROLL_NEEDED) {
        return check == FIX_ROLL_NOT_NEEDED;
    }
    BlockDefinition* definition = context.definition;
    const ModuleRegistryIF* registry = context.registry;
    EnvironmentHandler* environment = context.environment;
    MessageHandler* messages = context.messages;
    const auto fail = [&](const char* text) {
        messages->reportError(text, m_startTime);
        return false;
    };

    DirectionDefinition spacecraftAxis(registry);
    DirectionDefinition inertialAxis(registry);
    double fixRollAngle = 0.0;
    double deltaTime = 0.0;
    BlockDefinition::TimeRef_e timeRef = BlockDefinition::TIME_REF_NONE;
    double refValue = 0.0;
    BlockDefinition::RefType_e refType = BlockDefinition::REF_TYPE_NONE;
    if (!definition->getSunTrackingFixRoll(spacecraftAxis, inertialAxis, fixRollAngle, deltaTime, timeRef, refValue,
                                           refType)) {
        return fail("Cannot get Sun Tracking Fix Roll from block definition.");
    }

    double refTime = 0.0;
    if (!fixRollRefTime(deltaTime, timeRef, refValue, refType, refTime)) {
        return fail("Cannot calculate Sun tracking fix roll reference time");
    }
    DirectionDefinition eclipticPole(registry);
    eclipticPole.setCoordinates(FIX_ROLL_ECLIPTIC_POLE, "EME2000");
    double rollOffset = 0.0;
    if (const char* failure = rollOffsetAt(registry, *environment, refTime, eclipticPole, rollOffset)) {
        return fail(failure);
    }

    DirectionDefinition spacecraftZ(registry);
    spacecraftZ.setCoordinates(SPACECRAFT_Z_AXIS, "SC");
    if (!definition->setPhaseAngleAlignAxis(spacecraftZ, eclipticPole, fixRollAngle + rollOffset, false)) {
        return fail("Cannot set Phase angle align axis.");
    }
    definition->setMissionPointingMode(BlockDefinition::MPM_SUN_TRACKING);
    return true;
}

// The height of the Sun ray is the distance of Mars's centre from the line from the
// spacecraft towards the Sun, less the length of the sphere's limb point seen along that line.
// A sample whose limb point cannot be had (a spacecraft inside the sphere) is skipped.
bool PointingBlock::calculateSunTrackingFixRollRefTime(double refHeight, double& refTime,
                                                       BlockDefinition::RefType_e refType)
{
    FixRollContext_s context;
    const FixRollCheck_e check = checkFixRoll(getReferenceBlockDefinition(), context);
    if (check != FIX_ROLL_NEEDED) {
        return check == FIX_ROLL_NOT_NEEDED;
    }
    const ModuleRegistryIF* registry = context.registry;
    EnvironmentHandler* environment = context.environment;
    MessageHandler* messages = context.messages;
    int spacecraftId = -1;
    if (!environment->getSpacecraftObjectId(spacecraftId)) {
        return false;
    }
    const int marsId = objectIdOf(*environment, "MARS");
    const int sunId = objectIdOf(*environment, "SUN");
    int targetFrameId = -1;
    environment->getTargetFrameId(targetFrameId);
    int targetObjectId = -1;
    environment->getTargetObjectId(targetObjectId);

    SurfaceDefinition sphere(registry);
    sphere.setOrigin(objectPosition(registry, targetObjectId));
    sphere.setFrame(targetFrameId);
    const double semiAxis[3] = {MARS_SPHERE_RADIUS, MARS_SPHERE_RADIUS, MARS_SPHERE_RADIUS};
    sphere.setSemiAxis(semiAxis);
    sphere.setDefaultEllipsoidAttitude();

    refTime = -1.0;
    if (!(m_endTime > m_startTime) || !std::isfinite(m_endTime - m_startTime)) {
        return false;
    }
    bool found = false;
    bool hasPrevious = false;
    double previousHeight = 0.0;
    double lowestHeight = 0.0;
    for (long long sample = 0;; sample++) {
        const double t = m_startTime + HEIGHT_SEARCH_STEP * static_cast<double>(sample);
        if (!(t < m_endTime)) {
            break;
        }
        double spacecraft[3];
        double mars[3];
        double sun[3];
        if (!environment->getObjectPosition(t, spacecraftId, spacecraft)) {
            return false;
        }
        if (!environment->getObjectPosition(t, marsId, mars)) {
            messages->reportError("Getting mars position for SunTrackingFixRoll pointing mode", 0.0);
            return false;
        }
        if (!environment->getObjectPosition(t, sunId, sun)) {
            messages->reportError("Getting sun position for SunTrackingFixRoll pointing mode", 0.0);
            return false;
        }
        double towardsSun[3];
        double towardsMars[3];
        MathUtils::vecDiff(spacecraft, sun, towardsSun);
        MathUtils::vecDiff(spacecraft, mars, towardsMars);
        double limbPoint[3];
        if (!sphere.getLimbPoint(t, spacecraft, towardsSun, 0.0, limbPoint, nullptr)) {
            continue;
        }
        const double height =
            MathUtils::distanceLineFromPoint(towardsMars, towardsSun) - MathUtils::normVector(limbPoint);
        if (refType == BlockDefinition::REF_HEIGHT) {
            if (hasPrevious && ((previousHeight >= refHeight && refHeight >= height) ||
                                (refHeight >= previousHeight && height >= refHeight))) {
                refTime = std::fabs(previousHeight - refHeight) > std::fabs(height - refHeight) ? t : t - 1.0;
                return true;
            }
            previousHeight = height;
            hasPrevious = true;
        } else if (refType == BlockDefinition::MIN_HEIGHT && (!found || height < lowestHeight)) {
            lowestHeight = height;
            refTime = t;
            found = true;
        }
    }
    return found;
}

} // namespace orvo
