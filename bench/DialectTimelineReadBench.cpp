// Reading of generated Heron timeline documents (FDXmlParserHeron::parsePTRData) into the
// timeline handler, over the analytic environment of the pointing rig: one nameless segment of
// N entries alternating between a GSEP block (30 minutes, pointed axis +Z of the spacecraft)
// and a SLEW, written one element a line. Items are entries read; the cost should grow
// linearly with N.
#include "FDXmlParserHeron.h"
#include "PointingRig.h"
#include "TimeUtils.h"
#include "TimelineHandler.h"

#include <memory>
#include <string>

#include <benchmark/benchmark.h>

namespace {

using orvo::FDXmlHandler;
using orvo::FDXmlParser;

const double FIRST_START = 946728000.0; // 2030-01-01T00:00:00
const double BLOCK_SPACING = 3600.0;
const double BLOCK_DURATION = 1800.0;

// The entry of that index, one element a line as timelines are written: even indexes GSEP,
// odd ones SLEW.
std::string generatedBlock(int index)
{
    if (index % 2 == 1) {
        return "      <block ref='SLEW'/>\n";
    }
    const double start = FIRST_START + index / 2 * BLOCK_SPACING;
    return "      <block ref='GSEP'>\n"
           "        <startTime>" + orvo::TimeUtils::absoluteTimeToStr(start) + "</startTime>\n"
           "        <endTime>" + orvo::TimeUtils::absoluteTimeToStr(start + BLOCK_DURATION) + "</endTime>\n"
           "        <pointedAxis frame='SC'>\n"
           "          <x>0</x>\n"
           "          <y>0</y>\n"
           "          <z>1</z>\n"
           "        </pointedAxis>\n"
           "        <sunPointing>true</sunPointing>\n"
           "        <ecliptic>false</ecliptic>\n"
           "        <north>true</north>\n"
           "      </block>\n";
}

std::string timelineDocument(int entries)
{
    std::string text = "<prm>\n<header><ICDversion>1.6</ICDversion></header>\n<body>\n<segment>\n<data>\n"
                       "    <timeline frame='SC'>\n";
    for (int index = 0; index < entries; index++) {
        text += generatedBlock(index);
    }
    return text + "    </timeline>\n</data>\n</segment>\n</body>\n</prm>\n";
}

void BM_ReadHeronTimeline(benchmark::State& state)
{
    PointingRig rig;
    rig.services.defineAllParameters();
    auto timeline = std::make_unique<orvo::TimelineHandler>(&rig.services.registry);
    rig.services.registry.registerUnit(timeline.get());
    orvo::FDXmlParserHeron parser(rig.registry(), nullptr);
    const int entries = static_cast<int>(state.range(0));
    if (!rig.ready) {
        state.SkipWithError("the rig does not start");
        return;
    }
    const std::string document = timelineDocument(entries);
    const auto readDocument = [&] {
        return parser.parsePTRData(document.c_str(), FDXmlHandler::TIMELINE_BLOCKS, FDXmlParser::PO_PTR_DOCUMENT) &&
               timeline->getNrOfPointingBlocks() == entries;
    };
    const auto clearTimeline = [&] {
        timeline->cleanup(false, false);
        rig.blockHandler->cleanup(true);
        rig.services.messages->resetMessageBuffer();
    };
    // One untimed read first, so that every timed read, whatever the number of iterations,
    // finds the memory it needs already held by the allocator instead of faulting in fresh
    // pages: otherwise only sizes run once (the largest) would pay for first touches.
    if (!readDocument()) {
        state.SkipWithError("the generated timeline does not read");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        clearTimeline();
        state.ResumeTiming();
        if (!readDocument()) {
            state.SkipWithError("the generated timeline does not read");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * entries);
    state.SetComplexityN(entries);
}

} // namespace

BENCHMARK(BM_ReadHeronTimeline)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
