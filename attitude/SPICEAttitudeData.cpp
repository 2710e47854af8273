/*
 * Turns a stored attitude profile list into type 5 C-kernel segments by sampling it at a fixed
 * step. A list has to be accepted by setProfileList first; writeToKernel then checks toolkit
 * status, arguments and span before it writes anything, and walks the profiles from the one
 * holding the start to the one holding the end. For each profile the shared member arrays are
 * sized, filled sample by sample with a clock time and a packet, and handed to the toolkit in one
 * call. A failure is reported and ends the write.
 */
#include "SPICEAttitudeData.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "MathUtils.h"
#include "SPICEWrapperIF.h"

namespace orvo {

const char* kernelRefFrame = "J2000";

namespace {

// Doubles per sample: four quaternion components, followed by three angular velocity components
// when rates are written. Each size has to agree with the subtype chosen in writeProfileSegment,
// because the toolkit reads the packets as one flat array.
const int PACKET_SIZE_WITHOUT_RATES = 4;
const int PACKET_SIZE_WITH_RATES = 7;
const int INTERPOLATION_DEGREE = 9;

// The number of samples from begin to finish at the step, the last on finish: at least 2.
double nrOfSamples(double begin, double finish, double samplingTime)
{
    // From 0 to 10 at step 4 this gives ceil(2.5) + 1 = 4 samples, at 0, 4, 8 and 12, the last
    // pulled back to 10 by the caller. The result stays a double so that checkNrOfSamples can
    // compare it with the int range before it is cast.
    return std::max(2.0, std::ceil((finish - begin) / samplingTime) + 1.0);
}

} // namespace

SPICEAttitudeData::SPICEAttitudeData(const ModuleRegistryIF* registry)
    : MessageHandlerIF(registry), ConfigHandlerIF(registry)
{
    setMessagePrefix("SPICEAttitudeData");
    cleanup();
}

SPICEAttitudeData::~SPICEAttitudeData() { cleanup(); }

void SPICEAttitudeData::resetKernelData()
{
    m_packets.reset();
    m_clockTimes.reset();
    m_intervalStarts.reset();
}

void SPICEAttitudeData::cleanup()
{
    m_profileList.clear();
    m_startTime = 0.0;
    m_endTime = 0.0;
    m_listAccepted = false;
    resetKernelData();
}

bool SPICEAttitudeData::setProfileList(const AttitudeProfileList& list)
{
    cleanup();
    double start = 0.0;
    double end = 0.0;
    // Written as a negated comparison so that a NaN time is refused along with an empty or
    // reversed range.
    if (!list.getStartTime(start) || !list.getEndTime(end) || !(start < end)) {
        reportError("Invalid attitude profile list time range", 0.0);
        return false;
    }
    if (list.getListHasGaps()) {
        reportError("Invalid attitude profile list with gaps", 0.0);
        return false;
    }
    m_profileList = list;
    m_startTime = start;
    m_endTime = end;
    // Set only after both checks, so a refused list leaves the flag false from cleanup and
    // writeToKernel stops with an error.
    m_listAccepted = true;
    return true;
}

bool SPICEAttitudeData::writeToKernel(int handle, int frameId, double clockRate, double samplingTime, bool withRates,
                                      double start, double end)
{
    if (!checkToolkit()) {
        return false;
    }
    if (!m_listAccepted) {
        reportError("Invalid attitude profile list", 0.0);
        return false;
    }
    int first = 0;
    int last = 0;
    // The order matters: resolveSpan replaces a 0.0 start or end by the list's own times, which
    // the index search and the sample count then use.
    if (!checkSettings(handle, frameId, clockRate, samplingTime) || !resolveSpan(start, end) ||
        !findProfileIndices(start, end, first, last) || !checkNrOfSamples(start, end, samplingTime)) {
        return false;
    }
    // Clock identifiers are frame identifiers divided by 1000, truncated toward zero.
    const SegmentSettings settings{handle, frameId, frameId / 1000, clockRate, samplingTime, withRates};
    for (int index = first; index <= last; ++index) {
        if (!writeProfileSegment(index, settings, start, end)) {
            return false;
        }
    }
    return true;
}

bool SPICEAttitudeData::checkToolkit() const
{
    if (m_spiceWrapper == nullptr) {
        reportError("SPICE wrapper interface implementation missing", 0.0);
        return false;
    }
    if (m_spiceWrapper->spice_return()) {
        reportError("Invalid SPICE status requires to stop", 0.0);
        reportSpiceMessages();
        return false;
    }
    return true;
}

bool SPICEAttitudeData::checkSettings(int handle, int frameId, double clockRate, double samplingTime) const
{
    // The toolkit answers a handle of 0 when it cannot open a kernel; a kernel it opened has
    // another handle, negative or positive depending on the toolkit.
    if (handle == 0) {
        return refuse("Invalid SPICE kernel handle identifier", "SPICE kernel handle identifiers must not be zero");
    }
    if (frameId >= 0) {
        return refuse("Invalid SPICE spacecraft frame identifier",
                      "NAIF spacecraft frame identifiers must be negative numbers");
    }
    if (!(clockRate > 0.0)) {
        return refuse("Invalid nominal spacecraft clock rate", "SCLK rate must be a positive number");
    }
    // For an infinite step the product 0 * step in the first sample time would be NaN, so
    // finiteness is tested as well.
    if (!(samplingTime > 0.0) || !std::isfinite(samplingTime)) {
        return refuse("Invalid attitude sampling time", "Sampling time must be a positive number");
    }
    return true;
}

bool SPICEAttitudeData::resolveSpan(double& start, double& end) const
{
    if (start == 0.0) {
        start = m_startTime;
    }
    if (end == 0.0) {
        end = m_endTime;
    }
    if (!(m_startTime <= start && end <= m_endTime)) {
        return refuse("Invalid time span for kernel generation",
                      "Available attitude data does not cover the requested period");
    }
    return true;
}

bool SPICEAttitudeData::findProfileIndices(double start, double end, int& first, int& last)
{
    if (!m_profileList.getProfileIndex(start, first)) {
        reportError("Cannot find start time profile index in attitude data", 0.0);
        return false;
    }
    if (!m_profileList.getProfileIndex(end, last)) {
        reportError("Cannot find end time profile index in attitude data", 0.0);
        return false;
    }
    return true;
}

bool SPICEAttitudeData::checkNrOfSamples(double start, double end, double samplingTime) const
{
    // The count for the whole span bounds that of each profile's share, which is cast to int
    // later. At a step of 0.001 s the limit is reached after about 24.8 days. An empty or reversed
    // span passes here and produces no segment, since begin is then not before finish.
    if (start < end && nrOfSamples(start, end, samplingTime) > std::numeric_limits<int32_t>::max()) {
        return refuse("Invalid attitude sampling time", "Sampling time too small for the time span");
    }
    return true;
}

bool SPICEAttitudeData::writeProfileSegment(int index, const SegmentSettings& settings, double start, double end)
{
    resetKernelData();
    const AttitudeProfile* profile = m_profileList.getProfile(index);
    if (profile == nullptr) {
        reportError("Cannot find attitude data for current profile index", 0.0);
        return false;
    }
    const double begin = std::max(start, profile->getStartTime());
    const double finish = std::min(end, profile->getEndTime());
    // A profile that only touches the span has no duration to sample and counts as success. With
    // an end of 100 and a profile from 100 to 200, begin and finish are both 100.
    if (!(begin < finish)) {
        return true;
    }
    const int n = static_cast<int>(nrOfSamples(begin, finish, settings.samplingTime));
    const int packetSize = settings.withRates ? PACKET_SIZE_WITH_RATES : PACKET_SIZE_WITHOUT_RATES;
    allocateKernelData(n, packetSize);
    for (int k = 0; k < n; ++k) {
        // Each time is computed from begin rather than by adding up steps, so rounding errors do
        // not accumulate.
        if (!sampleAttitude(k, std::min(finish, begin + k * settings.samplingTime), settings)) {
            return false;
        }
    }
    // The segment is one interpolation interval, whose start has to coincide with a sample's clock
    // time.
    m_intervalStarts[0] = m_clockTimes[0];
    const SPICEWrapperIF::SubtypesCK05_e subtype =
        settings.withRates ? SPICEWrapperIF::CK05_SUBTYPE_3 : SPICEWrapperIF::CK05_SUBTYPE_1;
    // The 1 after the reference frame declares angular velocity available for both subtypes;
    // without rates in the packets the toolkit derives it from the interpolated quaternions. The 1
    // before the interval starts is their number.
    m_spiceWrapper->spice_ckw05(settings.handle, subtype, INTERPOLATION_DEGREE, m_clockTimes[0], m_clockTimes[n - 1],
                                settings.frameId, kernelRefFrame, 1, " ", n, m_clockTimes.get(), m_packets.get(),
                                settings.clockRate, 1, m_intervalStarts.get());
    if (m_spiceWrapper->spice_failed()) {
        return refuseAfterToolkit("Problem writing attitude segment to SPICE kernel", 0.0);
    }
    return true;
}

void SPICEAttitudeData::allocateKernelData(int nrOfSamples, int packetSize)
{
    const std::size_t count = static_cast<std::size_t>(nrOfSamples);
    m_clockTimes.reset(new double[count]);
    // Multiplied as size_t because the product can exceed an int: 400 million samples of 7 values
    // are 2.8 billion doubles.
    m_packets.reset(new double[count * static_cast<std::size_t>(packetSize)]);
    m_intervalStarts.reset(new double[1]);
}

bool SPICEAttitudeData::sampleAttitude(int sample, double time, const SegmentSettings& settings)
{
    double delta = 0.0;
    // The toolkit gives the difference between ephemeris time and UTC, so adding it to the UTC
    // seconds yields the ephemeris time that the clock conversion needs.
    m_spiceWrapper->spice_deltet(time, "UTC", &delta);
    if (m_spiceWrapper->spice_failed()) {
        return refuseAfterToolkit("Problem converting current time to SPICE ephemeris time", time);
    }
    // The ticks are whole numbers and the toolkit wants strictly increasing clock times, so the
    // sampling step has to be longer than one tick.
    m_spiceWrapper->spice_sce2t(settings.clockId, time + delta, &m_clockTimes[sample]);
    if (m_spiceWrapper->spice_failed()) {
        return refuseAfterToolkit("Problem converting ephemeris time to SPICE spacecraft clock time", time);
    }
    const AttitudeValue value = m_profileList.getAttitudeValue(
        time, settings.withRates ? AttitudeProfile::ATTITUDE_AND_RATE : AttitudeProfile::ATTITUDE_ONLY);
    if (!value.getValueDefined()) {
        reportError("Cannot get attitude value for current time", time);
        return false;
    }
    const double* q = value.getQuaternion();
    const int packetSize = settings.withRates ? PACKET_SIZE_WITH_RATES : PACKET_SIZE_WITHOUT_RATES;
    double* packet = &m_packets[static_cast<std::size_t>(sample) * packetSize];
    // The profile's quaternion has its scalar last: (0, 0, 0, 1) is stored as (1, 0, 0, 0).
    packet[0] = q[3];
    packet[1] = q[0];
    packet[2] = q[1];
    packet[3] = q[2];
    if (settings.withRates) {
        // C-kernels hold angular velocity in the segment's reference frame, so the body rate is
        // rotated by the attitude matrix before its degrees are turned into radians.
        double matrix[3][3];
        MathUtils::qToMatrix(q, matrix);
        MathUtils::multiplyMV(matrix, value.getBodyRate(), &packet[4]);
        for (int j = 4; j < PACKET_SIZE_WITH_RATES; ++j) {
            packet[j] *= MathUtils::DEG_TO_RAD;
        }
    }
    return true;
}

bool SPICEAttitudeData::refuse(const std::string& error, const std::string& info) const
{
    reportError(error, 0.0);
    reportInfo(info, 0.0);
    return false;
}

bool SPICEAttitudeData::refuseAfterToolkit(const std::string& error, double time) const
{
    reportError(error, time);
    reportSpiceMessages();
    return false;
}

} // namespace orvo
