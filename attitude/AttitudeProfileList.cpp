/*
 * Keeps attitude profiles in time order and finds the one that holds a given time. Copying,
 * assignment and the other forms of append all pass through append of a single entry, which
 * enforces the order that the searches depend on. getProfileIndex tries the entry remembered in
 * m_cachedIndex first, then a linear search or bisection, and getAttitudeValue asks the profile so
 * found. Lookups write the cache, so they need exclusive access to the list although no entry
 * changes.
 */
#include "AttitudeProfileList.h"

namespace orvo {

// Rebuilds the list entry by entry, so the gap flag is worked out anew and the cache starts empty
// instead of being copied.
AttitudeProfileList::AttitudeProfileList(const AttitudeProfileList& other) { append(other); }

AttitudeProfileList& AttitudeProfileList::operator=(const AttitudeProfileList& other)
{
    // Without this test, assigning a list to itself would clear the source before it is read.
    if (this != &other) {
        clear();
        append(other);
    }
    return *this;
}

void AttitudeProfileList::clear()
{
    m_entries.clear();
    m_listHasGaps = false;
    m_cachedIndex = -1;
}

bool AttitudeProfileList::getStartTime(double& time) const
{
    time = m_entries.empty() ? 0.0 : m_entries.front().startTime;
    return !m_entries.empty();
}

bool AttitudeProfileList::getEndTime(double& time) const
{
    time = m_entries.empty() ? 0.0 : m_entries.back().endTime;
    return !m_entries.empty();
}

const AttitudeProfileList::AttitudeProfileData_s* AttitudeProfileList::getProfileData(int index) const
{
    return validIndex(index) ? &m_entries[index] : nullptr;
}

// A caller that changes startTime or endTime through this pointer has to keep the entries in
// order, since only append checks that. The pointer lasts until the next append or clear.
AttitudeProfileList::AttitudeProfileData_s* AttitudeProfileList::getProfileData(int index)
{
    return validIndex(index) ? &m_entries[index] : nullptr;
}

AttitudeProfileList::ProfileType_e AttitudeProfileList::getProfileType(int index) const
{
    return validIndex(index) ? m_entries[index].profileType : UNDEFINED_TYPE;
}

AttitudeProfileList::ProfileSubType_e AttitudeProfileList::getProfileSubType(int index) const
{
    return validIndex(index) ? m_entries[index].profileSubType : SLEW_ESTIMATE;
}

int AttitudeProfileList::getProfileCompositeIndex(int index) const
{
    return validIndex(index) ? m_entries[index].compositeIndex : 0;
}

AttitudeProfileList::CheckingStatus_e AttitudeProfileList::getProfileCheckingStatus(int index) const
{
    return validIndex(index) ? m_entries[index].checkingStatus : NOT_CHECKED;
}

double AttitudeProfileList::getProfileStartTime(int index) const
{
    return validIndex(index) ? m_entries[index].startTime : 0.0;
}

double AttitudeProfileList::getProfileEndTime(int index) const
{
    return validIndex(index) ? m_entries[index].endTime : 0.0;
}

bool AttitudeProfileList::getProfileIsDefined(int index) const
{
    return validIndex(index) && m_entries[index].profile.getProfileDefined();
}

const AttitudeProfile* AttitudeProfileList::getProfile(int index) const
{
    return validIndex(index) ? &m_entries[index].profile : nullptr;
}

AttitudeProfile* AttitudeProfileList::getProfile(int index)
{
    return validIndex(index) ? &m_entries[index].profile : nullptr;
}

void AttitudeProfileList::setCheckingStatus(int index, CheckingStatus_e status)
{
    if (validIndex(index)) {
        m_entries[index].checkingStatus = status;
    }
}

void AttitudeProfileList::raiseCheckingStatus(int index, CheckingStatus_e status)
{
    // Relies on the numeric order of the statuses: CHECKED (1) does not replace VIOLATED (2).
    // setCheckingStatus overwrites in either direction, which resetCheckingStatus needs.
    if (validIndex(index) && status > m_entries[index].checkingStatus) {
        m_entries[index].checkingStatus = status;
    }
}

void AttitudeProfileList::resetCheckingStatus(int index) { setCheckingStatus(index, NOT_CHECKED); }

AttitudeProfileList::AttitudeProfileData_s AttitudeProfileList::createProfileData(double start, double end, bool flag,
                                                                                 ProfileSubType_e subType)
{
    return AttitudeProfileData_s{flag ? MAINTENANCE_BLOCK_PART : TIMELINE_ENTRY_PART, subType, 0, NOT_CHECKED, start,
                                 end, AttitudeProfile()};
}

bool AttitudeProfileList::append(const AttitudeProfileData_s& entry)
{
    const AttitudeProfile& profile = entry.profile;
    if (profile.getProfileDefined() &&
        (profile.getStartTime() > entry.startTime || profile.getEndTime() < entry.endTime)) {
        return false;
    }
    if (!m_entries.empty()) {
        const double listEnd = m_entries.back().endTime;
        // With a list ending at 20, a start of 15 is refused, 20 joins without a gap, and 25 is
        // accepted and sets the gap flag until the next clear.
        if (entry.startTime < listEnd) {
            return false;
        }
        if (entry.startTime > listEnd) {
            m_listHasGaps = true;
        }
    }
    m_entries.push_back(entry);
    m_cachedIndex = -1;
    return true;
}

bool AttitudeProfileList::append(const AttitudeProfileList& list)
{
    for (const AttitudeProfileData_s& entry : list.m_entries) {
        if (!append(entry)) {
            return false;
        }
    }
    return true;
}

bool AttitudeProfileList::append(const AttitudeProfile& profile)
{
    if (!profile.getProfileDefined()) {
        return false;
    }
    return append(AttitudeProfileData_s{UNDEFINED_TYPE, SLEW_ESTIMATE, 0, NOT_CHECKED, profile.getStartTime(),
                                        profile.getEndTime(), profile});
}

bool AttitudeProfileList::getProfileIndex(double t, int& index)
{
    index = -1;
    const int n = getNrOfProfiles();
    // Written as a negated range test so that a NaN time is rejected too.
    if (n == 0 || !(m_entries.front().startTime <= t && t <= m_entries.back().endTime)) {
        return false;
    }
    int found = -1;
    if (!resolveFromCache(t, found)) {
        m_cachedIndex = -1;
        found = (n <= LINEAR_SEARCH_MAX) ? searchLinear(t) : searchBisection(t);
    }
    if (found < 0) {
        return false;
    }
    // At a boundary shared with the next entry, the next entry answers.
    if (found + 1 < n && t == m_entries[found].endTime && t == m_entries[found + 1].startTime) {
        // With entries 0 to 10 and 10 to 20, the linear search finds t = 10 in entry 0, and the
        // answer becomes entry 1.
        ++found;
    }
    m_cachedIndex = found;
    index = found;
    return true;
}

// The return value says whether the cache settled the question, not whether an entry was found;
// false sends getProfileIndex to a full search.
bool AttitudeProfileList::resolveFromCache(double t, int& found)
{
    const int cached = m_cachedIndex;
    const int n = getNrOfProfiles();
    if (cached < 0 || cached >= n || !(m_entries[cached].startTime <= t)) {
        return false;
    }
    if (t <= m_entries[cached].endTime) {
        found = cached;
        return true;
    }
    const int next = cached + 1;
    // Moves on before the gap test, so that after a time in the gap the cache points to the entry
    // beyond it, where sequential sampling arrives next.
    m_cachedIndex = next;
    if (next == n || t < m_entries[next].startTime) {
        found = -1;
        return true;
    }
    if (t <= m_entries[next].endTime) {
        found = next;
        return true;
    }
    return false;
}

int AttitudeProfileList::searchLinear(double t) const
{
    for (int k = 0; k < getNrOfProfiles(); ++k) {
        if (m_entries[k].startTime > t) {
            return -1;
        }
        if (m_entries[k].endTime >= t) {
            return k;
        }
    }
    return -1;
}

// Each round drops the middle entry and one side of it, then looks at the nearest remaining entry
// to detect a gap. For entries 0-10, 10-20, 20-30, 40-50, 50-60, 60-70 and t = 35, middle is 2,
// low becomes 3, and its start 40 lies beyond 35, so the answer is -1.
int AttitudeProfileList::searchBisection(double t) const
{
    int low = 0;
    int high = getNrOfProfiles() - 1;
    int middle = high / 2;
    while (!covers(middle, t)) {
        if (t > m_entries[middle].endTime) {
            low = middle + 1;
            if (low > high || m_entries[low].startTime > t) {
                return -1;
            }
            middle = (low + high + 1) / 2;
        } else if (t < m_entries[middle].startTime) {
            high = middle - 1;
            if (low > high || t > m_entries[high].endTime) {
                return -1;
            }
            middle = (low + high) / 2;
        } else {
            // Reached only when a NaN is involved; without the return the loop would not advance.
            return -1;
        }
    }
    return middle;
}

AttitudeValue AttitudeProfileList::getAttitudeValue(double t, AttitudeProfile::ValueType_e valueType)
{
    int index = -1;
    if (!getProfileIndex(t, index)) {
        return AttitudeValue();
    }
    return m_entries[index].profile.getAttitudeValue(t, valueType);
}

} // namespace orvo
