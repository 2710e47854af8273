// What the toolkit knows of one reference frame: its name and ID, its class (1 inertial,
// 2 PCK, 3 CK, 4 TK, 5 dynamic, 6 switch), the ID used inside its class (body of a PCK
// frame, instrument of a CK frame) and its center body.
#ifndef FRAME_DESCRIPTION_H
#define FRAME_DESCRIPTION_H

namespace spice {

enum FrameClass { kInertialFrame = 1, kPckFrame = 2, kCkFrame = 3, kTkFrame = 4, kDynamicFrame = 5, kSwitchFrame = 6 };

struct FrameDescription {
    const char *name;
    int id;
    int frameClass;
    int classId;
    int center;
};

} // namespace spice

#endif
