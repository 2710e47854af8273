// A programmable stand-in for the attitude generator's SPICE bindings: answers set by the
// test, failures injected per operation, the toolkit's error messages, and a log of the
// operations called in order.
#ifndef FAKE_SPICE_WRAPPER_H
#define FAKE_SPICE_WRAPPER_H

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "SPICEWrapperIF.h"

// Answers toolkit calls from public fields that a test sets beforehand, and keeps what was called
// for the test to inspect. Most operations go through the private call(), which logs the name and
// then looks it up in failingOperations; a match raises the failed flag and the operation gives no
// normal answer, spice_exists excepted. The flag stays up until spice_reset or the test lowers it.
// The error-status operations log themselves directly, so they cannot be made to fail. Segments
// written successfully are copied into segments.
class FakeSPICEWrapper : public orvo::SPICEWrapperIF {
public:
    // The arguments of one spice_ckw05 call, packets as doubles.
    struct SegmentRecord {
        int64_t handle = 0;
        SubtypesCK05_e subtype = CK05_SUBTYPE_0;
        int64_t degree = 0;
        double beginTime = 0.0;
        double endTime = 0.0;
        int64_t instrument = 0;
        std::string referenceFrame;
        int64_t angularVelocityFlag = 0;
        std::string segmentId;
        std::vector<double> clockTimes;
        std::vector<double> packets;
        double clockRate = 0.0;
        std::vector<double> intervalStarts;
    };

    // Operation names ("spice_deltet", ...) in call order.
    std::vector<std::string> calls;
    // An operation named here sets the error status when it is called.
    std::set<std::string> failingOperations;
    // Only reported through spice_failed: while it is up, operations not named in
    // failingOperations still answer normally.
    bool failed = false;
    // The answer of spice_return, independent of failed and untouched by spice_reset.
    bool returnAtOnce = false;
    std::string shortMessage;
    std::string longMessage;

    double deltaValue = 0.0;
    // Encoded clock = ephemeris time * clockTicksPerSecond.
    double clockTicksPerSecond = 1.0;
    // Shared by spice_ckopn and spice_dafopw, so handles differ across both: 1, then 2. A failed
    // open yields 0 and uses up no number.
    int64_t nextHandle = 1;
    // Values of spice_bodvrd by "BODY/ITEM".
    std::map<std::string, std::vector<double>> bodyValues;
    double state[6] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    double lightTime = 0.0;
    double rotation[3][3] = {{1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0}};
    std::set<std::string> existingFiles;
    std::vector<SegmentRecord> segments;

    // Fails every later call of the operation until the test clears the error status.
    void failOn(const std::string& operation) { failingOperations.insert(operation); }
    void setMessages(const std::string& shortText, const std::string& longText)
    {
        shortMessage = shortText;
        longMessage = longText;
    }
    int callCount(const std::string& operation) const
    {
        // Failed calls count too, because the name is logged before the failure check.
        return static_cast<int>(std::count(calls.begin(), calls.end(), operation));
    }

    void spice_deltet(double, const char*, double* delta) override
    {
        // On failure the output is left as the caller had it, so a caller that skips the status
        // check reads its own earlier value.
        if (call("spice_deltet")) {
            *delta = deltaValue;
        }
    }
    void spice_sce2t(int64_t, double ephemerisTime, double* encodedClock) override
    {
        if (call("spice_sce2t")) {
            *encodedClock = ephemerisTime * clockTicksPerSecond;
        }
    }
    void spice_ckopn(const char*, const char*, int64_t, int64_t* handle) override
    {
        *handle = call("spice_ckopn") ? nextHandle++ : 0;
    }
    void spice_dafopw(const char*, int64_t* handle) override { *handle = call("spice_dafopw") ? nextHandle++ : 0; }
    void spice_ckw05(int64_t handle, SubtypesCK05_e subtype, int64_t degree, double beginTime, double endTime,
                     int64_t instrument, const char* referenceFrame, int64_t angularVelocityFlag,
                     const char* segmentId, int64_t nrOfPackets, const double* clockTimes, const void* packets,
                     double clockRate, int64_t nrOfIntervals, const double* intervalStarts) override
    {
        if (!call("spice_ckw05")) {
            return;
        }
        // Doubles per packet, indexed by subtype, which must lie in 0 to 3. Three packets at index
        // 2 take 3 * 14 = 42 doubles. The packets must be contiguous doubles without padding, as
        // the cast below reads them that way.
        static const int64_t PACKET_SIZES[] = {8, 4, 14, 7};
        const double* packetValues = static_cast<const double*>(packets);
        SegmentRecord segment;
        segment.handle = handle;
        segment.subtype = subtype;
        segment.degree = degree;
        segment.beginTime = beginTime;
        segment.endTime = endTime;
        segment.instrument = instrument;
        segment.referenceFrame = referenceFrame;
        segment.angularVelocityFlag = angularVelocityFlag;
        segment.segmentId = segmentId;
        // The arrays are copied, so the record stays valid after the caller releases its buffers.
        segment.clockTimes.assign(clockTimes, clockTimes + nrOfPackets);
        segment.packets.assign(packetValues, packetValues + nrOfPackets * PACKET_SIZES[subtype]);
        segment.clockRate = clockRate;
        segment.intervalStarts.assign(intervalStarts, intervalStarts + nrOfIntervals);
        segments.push_back(segment);
    }
    void spice_ckcls(int64_t) override { call("spice_ckcls"); }
    void spice_furnsh(const char*) override { call("spice_furnsh"); }
    void spice_unload(const char*) override { call("spice_unload"); }
    void spice_bodvrd(const char* bodyName, const char* itemName, int64_t maxNrOfValues, int64_t* nrOfValues,
                      double* values) override
    {
        *nrOfValues = 0;
        if (!call("spice_bodvrd")) {
            return;
        }
        const auto found = bodyValues.find(std::string(bodyName) + "/" + itemName);
        // An unknown key gives a count of zero without raising the error status.
        if (found == bodyValues.end()) {
            return;
        }
        // Limits the copy to the caller's room: three stored values with a maximum of two give
        // two. The maximum must not be negative.
        const int64_t count = std::min<int64_t>(maxNrOfValues, static_cast<int64_t>(found->second.size()));
        std::copy(found->second.begin(), found->second.begin() + count, values);
        *nrOfValues = count;
    }
    void spice_spkezr(const char*, double, const char*, const char*, const char*, double stateOut[6],
                      double* lightTimeOut) override
    {
        if (call("spice_spkezr")) {
            std::copy(state, state + 6, stateOut);
            *lightTimeOut = lightTime;
        }
    }
    void spice_pxform(const char*, const char*, double, double rotationOut[3][3]) override
    {
        if (call("spice_pxform")) {
            // The size is taken from the member array, since rotationOut is a pointer.
            std::memcpy(rotationOut, rotation, sizeof(rotation));
        }
    }
    bool spice_exists(const char* fileName) override
    {
        // The result is ignored: a failure injected here raises the status, but the answer still
        // comes from existingFiles.
        call("spice_exists");
        return existingFiles.count(fileName) > 0;
    }
    void spice_erract(const char*, int64_t, char*) override { call("spice_erract"); }
    void spice_errprt(const char*, int64_t, char*) override { call("spice_errprt"); }
    void spice_errdev(const char*, int64_t, char*) override { call("spice_errdev"); }
    bool spice_failed() override
    {
        calls.push_back("spice_failed");
        return failed;
    }
    void spice_getmsg(const char* option, int64_t textLength, char* message) override
    {
        calls.push_back("spice_getmsg");
        // Any option other than "SHORT" selects the long message.
        const std::string& text = std::string(option) == "SHORT" ? shortMessage : longMessage;
        if (textLength > 0) {
            // One character is kept for the terminator: a length of 4 turns "ERROR" into "ERR",
            // and a length of 1 gives an empty text. With zero or less nothing is written.
            const std::size_t room = static_cast<std::size_t>(textLength - 1);
            const std::size_t length = std::min(room, text.size());
            std::memcpy(message, text.data(), length);
            message[length] = '\0';
        }
    }
    void spice_reset() override
    {
        calls.push_back("spice_reset");
        // Lowers the flag only. The messages and failingOperations remain, so the next call of a
        // listed operation raises it again.
        failed = false;
    }
    bool spice_return() override
    {
        calls.push_back("spice_return");
        return returnAtOnce;
    }

private:
    // Logs the call; answers false when the operation is made to fail.
    bool call(const std::string& operation)
    {
        // Logging comes first so that a failing call still appears in the order of calls.
        calls.push_back(operation);
        if (failingOperations.count(operation) > 0) {
            failed = true;
            return false;
        }
        return true;
    }
};

#endif
