// Frame chains and their meeting point.
#include "FrameChain.h"

#include "CkFrameModel.h"
#include "ErrorSubsystem.h"
#include "FrameLink.h"
#include "InertialFrames.h"
#include "PckBinaryModel.h"
#include "PckTextModel.h"
#include "SpiceUsr.h"
#include "TkFrameModel.h"

#include <string>
#include <vector>

namespace spice {

namespace {

// Longest chain followed; a longer one means that frame definitions refer to each other in
// a loop.
constexpr std::size_t kMaxChainLength = 100;

// A frame of a chain with the rotation from the chain's first frame to it and its rate.
struct ChainNode {
    FrameInfo frame;
    // Maps coordinates of the chain's first frame into this frame: v_node = fromStart * v_start.
    Matrix3 fromStart;
    // Time derivative of fromStart, per second.
    Matrix3 rate;
};

// Evaluates the single link above a frame, dispatching on its class. NoData lets the caller try
// the other chain, while Error means that a message was already signalled.
LinkStatus linkToParent(const FrameInfo &frame, double et, bool withRate, FrameLink &link)
{
    switch (frame.frameClass) {
    case kPckFrame: {
        const LinkStatus binary = binaryPckLink(frame.classId, et, link);
        // Binary PCK data take precedence. Only NoData falls through to the text constants; an
        // Error is passed on unchanged.
        if (binary != LinkStatus::NoData) {
            return binary;
        }
        return textPckLink(frame.classId, et, link) ? LinkStatus::Found : LinkStatus::Error;
    }
    case kCkFrame:
        return ckFrameLink(frame, et, withRate, link);
    case kTkFrame:
        return tkFrameLink(frame, link) ? LinkStatus::Found : LinkStatus::Error;
    // Inertial frames do not arrive here, because frameTransformation stops extending a chain that
    // has reached one. Classes 5 and 6 do, and so does any other class number read from the pool.
    default:
        signalError("SPICE(NOTSUPPORTED)", "The frame " + frame.name + " (ID " + std::to_string(frame.id) +
                                               ") is of class " + std::to_string(frame.frameClass) +
                                               "; dynamic and switch frames are not supported.");
        return LinkStatus::Error;
    }
}

// The path from a start frame up through its parents. It begins with the start frame itself, with
// identity rotation and zero rate, and nodes are only ever appended, so last() always has a node
// to return.
class Chain {
public:
    explicit Chain(const FrameInfo &start) { nodes_.push_back(ChainNode{start, identityMatrix(), Matrix3{}}); }

    const ChainNode &last() const { return nodes_.back(); }
    bool atInertialFrame() const { return last().frame.frameClass == kInertialFrame; }

    // Adds the parent of the last frame; the status of its link.
    LinkStatus extend(double et, bool withRate)
    {
        // The start frame counts too: a chain of 100 nodes has followed 99 links, and the next
        // call signals instead of adding one.
        if (nodes_.size() >= kMaxChainLength) {
            signalError("SPICE(TOOMANYLEVELS)", "The chain of parent frames of " + nodes_.front().frame.name +
                                                    " is longer than " + std::to_string(kMaxChainLength) +
                                                    " frames; the frame definitions probably form a loop.");
            return LinkStatus::Error;
        }
        FrameLink link;
        const LinkStatus status = linkToParent(last().frame, et, withRate, link);
        if (status != LinkStatus::Found) {
            return status;
        }
        FrameInfo parent;
        if (!frameById(link.parent, parent)) {
            // frameById signals by itself when a frame is named in the pool but incompletely
            // defined. The check keeps that more precise message from being followed by a second
            // one.
            if (!failed_c()) {
                signalError("SPICE(UNKNOWNFRAME)", "The parent frame ID " + std::to_string(link.parent) +
                                                       " of frame " + last().frame.name + " is not known.");
            }
            return LinkStatus::Error;
        }
        // Parent coordinates -> start frame: (link)^T maps parent -> frame backwards.
        const Matrix3 toParent = transpose(link.rotation);
        const ChainNode &child = last();
        // From v_parent = toParent * fromStart * v_start, the rate follows by the product rule:
        // the derivative of toParent times the old rotation, plus toParent times the old rate. The
        // node must be complete before push_back, which may reallocate the vector and leave child
        // dangling.
        ChainNode node{parent, multiply(toParent, child.fromStart),
                       add(multiply(transpose(link.rate), child.fromStart), multiply(toParent, child.rate))};
        nodes_.push_back(node);
        return LinkStatus::Found;
    }

    // The pointer refers into the vector, so it holds only until the next extend of this chain.
    const ChainNode *find(int frameId) const
    {
        for (const ChainNode &node : nodes_) {
            if (node.frame.id == frameId) {
                return &node;
            }
        }
        return nullptr;
    }

private:
    std::vector<ChainNode> nodes_;
};

// The missing frame is the one where a chain stopped, which may be an ancestor of from or to
// rather than either of them.
void noConnection(const FrameInfo &from, const FrameInfo &to, double et, const FrameInfo &missing)
{
    signalError("SPICE(NOFRAMECONNECT)",
                "At epoch " + formatErrorDouble(et) +
                    " TDB, there is insufficient information available to transform from reference frame " +
                    from.name + " (ID " + std::to_string(from.id) + ") to reference frame " + to.name + " (ID " +
                    std::to_string(to.id) + "): no orientation data of frame " + missing.name + " (ID " +
                    std::to_string(missing.id) + ") are loaded for that epoch.");
}

// rotation = toNode.fromStart^T * middle * fromNode.fromStart, with its rate.
void combine(const ChainNode &fromNode, const Matrix3 &middle, const ChainNode &toNode, Matrix3 &rotation,
             Matrix3 &rate)
{
    // For a rotation the transpose is the inverse, so this leads from the end of the second chain
    // back to its start frame.
    const Matrix3 back = transpose(toNode.fromStart);
    rotation = multiply(back, multiply(middle, fromNode.fromStart));
    // The product rule has only two terms because middle is constant in time, being either the
    // identity or a rotation between inertial frames.
    rate = add(multiply(transpose(toNode.rate), multiply(middle, fromNode.fromStart)),
               multiply(back, multiply(middle, fromNode.rate)));
}

} // namespace

bool frameTransformation(const FrameInfo &from, const FrameInfo &to, double et, Matrix3 &rotation, Matrix3 *rate)
{
    Matrix3 unusedRate{};
    // combine writes a rate in any case, so a caller that wants none gets a scratch matrix.
    Matrix3 &rateOut = rate != nullptr ? *rate : unusedRate;
    // Both chains grow one link at a time, links without attitude data last, so that frames
    // that meet below a CK frame need no attitude data.
    Chain chains[2] = {Chain(from), Chain(to)};
    bool blocked[2] = {false, false};
    // Each pass returns, lengthens one chain or blocks one. The length limit in extend therefore
    // ends the loop even when frame definitions are circular.
    while (true) {
        // Testing the newest node of each chain against the whole of the other is enough, since
        // older pairs were tested in earlier passes. When from and to are the same frame, the
        // first pass already answers with the identity and a zero rate.
        if (const ChainNode *common = chains[1].find(chains[0].last().frame.id)) {
            combine(chains[0].last(), identityMatrix(), *common, rotation, rateOut);
            return true;
        }
        if (const ChainNode *common = chains[0].find(chains[1].last().frame.id)) {
            combine(*common, identityMatrix(), chains[1].last(), rotation, rateOut);
            return true;
        }
        int next = -1;
        for (int k = 0; k < 2; ++k) {
            const bool open = !blocked[k] && !chains[k].atInertialFrame();
            // Chain 1 replaces chain 0 only when chain 0 stands at a CK frame. For example, with
            // from a TK frame fixed to a spacecraft CK frame and to that CK frame, chain 0 grows
            // first and meets chain 1 without any attitude being read.
            if (open && (next < 0 || chains[next].last().frame.frameClass == kCkFrame)) {
                next = k;
            }
        }
        if (next < 0) {
            break;
        }
        const LinkStatus status = chains[next].extend(et, rate != nullptr);
        if (status == LinkStatus::Error) {
            return false;
        }
        // A blocked chain keeps its nodes, and the other chain may still grow into one of them.
        blocked[next] = status == LinkStatus::NoData;
    }
    // This comes before the inertial step, which needs both chains to have ended at class 1
    // frames.
    for (int k = 0; k < 2; ++k) {
        if (blocked[k]) {
            noConnection(from, to, et, chains[k].last().frame);
            return false;
        }
    }
    Matrix3 between{};
    if (!inertialRotation(chains[0].last().frame.id, chains[1].last().frame.id, between.m)) {
        // A frames kernel can give class 1 to a frame of its own, for which there is no built-in
        // rotation. The message names the first chain's end unless that one is built in.
        const FrameInfo &odd = isInertialFrame(chains[0].last().frame.id) ? chains[1].last().frame
                                                                          : chains[0].last().frame;
        signalError("SPICE(BADFRAMECLASS)", "The frame " + odd.name + " (ID " + std::to_string(odd.id) +
                                                ") is defined as inertial (class 1), but only the built-in "
                                                "inertial frames can be.");
        return false;
    }
    combine(chains[0].last(), between, chains[1].last(), rotation, rateOut);
    return true;
}

} // namespace spice
