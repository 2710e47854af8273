#ifndef ORVO_ATTITUDE_PROFILE_LIST_H
#define ORVO_ATTITUDE_PROFILE_LIST_H

#include <vector>

#include "AttitudeProfile.h"
#include "AttitudeValue.h"

namespace orvo {

// The attitude of a timeline: a time-ordered list of attitude profiles, one entry per
// pointing block, slew or slot, each tagged with its kind, sub-kind, composite slot and
// constraint-checking status. Entries never overlap; the list records whether gaps were
// left between them. Finding the entry of a time remembers the entry found, so that
// sequential sampling finds its entry in constant time; at a time shared by the end of one
// entry and the start of the next, the later entry answers.
class AttitudeProfileList {
public:
    enum ProfileType_e {
        // Appended from a bare profile; the attitude checks skip it.
        UNDEFINED_TYPE = 0,
        TIMELINE_ENTRY_PART = 1,
        MAINTENANCE_BLOCK_PART = 2,
        SLEW = 3,
    };

    // Stored and answered, never interpreted here.
    enum ProfileSubType_e {
        SLEW_ESTIMATE = 0,
        SLEW_BETWEEN_ENTRIES = 1,
        POINTING = 2,
        POINTING_MANOEUVRE = 3,
        INTERNAL_SLEW_BORDER = 4,
        INTERNAL_SLEW = 5,
        COMPOSITE_BORDER_POINTING = 6,
        COMPOSITE_BORDER_SLEW = 7,
    };

    // Ordered: a status is only ever raised.
    enum CheckingStatus_e { NOT_CHECKED = 0, CHECKED = 1, VIOLATED = 2 };

    struct AttitudeProfileData_s {
        ProfileType_e profileType;
        ProfileSubType_e profileSubType;
        int compositeIndex;
        CheckingStatus_e checkingStatus;
        double startTime;
        double endTime;
        AttitudeProfile profile;
    };

    AttitudeProfileList() = default;
    AttitudeProfileList(const AttitudeProfileList& other);
    AttitudeProfileList& operator=(const AttitudeProfileList& other);

    void clear();

    bool getListHasGaps() const { return m_listHasGaps; }
    int getNrOfProfiles() const { return static_cast<int>(m_entries.size()); }
    // The first entry's start and the last entry's end; false and 0 for an empty list.
    bool getStartTime(double& time) const;
    bool getEndTime(double& time) const;

    // An index outside the list gives null, 0 or false.
    const AttitudeProfileData_s* getProfileData(int index) const;
    AttitudeProfileData_s* getProfileData(int index);
    ProfileType_e getProfileType(int index) const;
    ProfileSubType_e getProfileSubType(int index) const;
    int getProfileCompositeIndex(int index) const;
    CheckingStatus_e getProfileCheckingStatus(int index) const;
    double getProfileStartTime(int index) const;
    double getProfileEndTime(int index) const;
    bool getProfileIsDefined(int index) const;
    const AttitudeProfile* getProfile(int index) const;
    AttitudeProfile* getProfile(int index);

    // No effect for an index outside the list.
    void setCheckingStatus(int index, CheckingStatus_e status);
    // Only a higher status replaces the entry's.
    void raiseCheckingStatus(int index, CheckingStatus_e status);
    void resetCheckingStatus(int index);

    // An entry of type 2 with the flag, else 1, with an empty undefined profile.
    static AttitudeProfileData_s createProfileData(double start, double end, bool flag, ProfileSubType_e subType);

    // Refused when the entry's defined profile does not cover the entry's span or when the
    // entry starts before the end of the list; an entry starting after it leaves a gap.
    bool append(const AttitudeProfileData_s& entry);
    // Appends the entries in order and stops at the first refused one.
    bool append(const AttitudeProfileList& list);
    // An entry of type 0 over the profile's span; refused for an undefined profile.
    bool append(const AttitudeProfile& profile);

    // The entry whose span holds t; false and index -1 when none does.
    bool getProfileIndex(double t, int& index);
    // Undefined (time 0) when no entry holds t.
    AttitudeValue getAttitudeValue(double t, AttitudeProfile::ValueType_e valueType);

private:
    // Entries searched one by one up to this count, by bisection above it.
    static constexpr int LINEAR_SEARCH_MAX = 4;

    bool validIndex(int index) const { return index >= 0 && index < getNrOfProfiles(); }
    bool covers(int index, double t) const
    {
        return m_entries[index].startTime <= t && t <= m_entries[index].endTime;
    }
    // Whether the entries at and after the cached index settle t: found is then the entry
    // holding t, or -1 when t falls into the gap after the cached entry.
    bool resolveFromCache(double t, int& found);
    int searchLinear(double t) const;
    int searchBisection(double t) const;

    std::vector<AttitudeProfileData_s> m_entries;
    bool m_listHasGaps = false;
    int m_cachedIndex = -1;
};

} // namespace orvo

#endif
