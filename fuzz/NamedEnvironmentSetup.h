// The environment set-up of the attitude targets: the objects and frames their documents name
// (the target body PHOBOS, the target frame MARS_FIXED) without an environment behind it, as
// reading looks names up and evaluates nothing.
#ifndef NAMED_ENVIRONMENT_SETUP_H
#define NAMED_ENVIRONMENT_SETUP_H

#include "EnvironmentIF.h"

namespace quorfuzz {

inline orvo::EnvironmentIF::EnvironmentObject_s namedObject(const char *name, bool isBody)
{
    orvo::EnvironmentIF::EnvironmentObject_s result;
    result.name = name;
    result.isBody = isBody;
    return result;
}

inline orvo::EnvironmentIF::EnvironmentFrame_s namedFrame(const char *name,
                                                          orvo::EnvironmentIF::ReferenceFrame_e referenceFrame)
{
    orvo::EnvironmentIF::EnvironmentFrame_s result;
    result.name = name;
    result.referenceFrame = referenceFrame;
    return result;
}

inline orvo::EnvironmentIF::EnvironmentSetup_s namedEnvironmentSetup()
{
    using orvo::EnvironmentIF;
    EnvironmentIF::EnvironmentSetup_s setup;
    setup.objects = {namedObject("SUN", true), namedObject("EARTH", true), namedObject("MARS", true),
                     namedObject("PHOBOS", true), namedObject("SC", false)};
    setup.sunObjectId = 0;
    setup.earthObjectId = 1;
    setup.targetObjectId = 3;
    setup.spacecraftObjectId = 4;
    setup.frames = {namedFrame("EME2000", EnvironmentIF::INERTIAL), namedFrame("SC", EnvironmentIF::SPACECRAFT),
                    namedFrame("MARS_FIXED", EnvironmentIF::INERTIAL)};
    setup.targetFrameId = 2;
    setup.spacecraftFrameId = 1;
    return setup;
}

} // namespace quorfuzz

#endif
