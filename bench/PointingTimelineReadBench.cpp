// Reading of generated pointing timeline documents by the generic parser (parsePTRData) into
// the timeline handler, over the analytic environment of the pointing rig: one segment of N
// blocks alternating between a track OBS block (30 minutes) and a SLEW, with a VSTP number and
// a position error on every 50th block; inline, or split into included block lists of 500
// blocks each. Items are blocks read; the cost should grow linearly with N.
#include "FDXmlParserGen.h"
#include "FileUtils.h"
#include "PointingRig.h"
#include "TestFolder.h"
#include "TimeUtils.h"
#include "TimelineHandler.h"

#include <memory>
#include <string>

#include <benchmark/benchmark.h>

namespace {

using orvo::FDXmlHandler;
using orvo::FDXmlParser;

const int BLOCKS_PER_INCLUDE = 500;
const int BLOCKS_PER_VSTP = 50;
const double FIRST_START = 946728000.0; // 2030-01-01T00:00:00
const double BLOCK_SPACING = 3600.0;
const double BLOCK_DURATION = 1800.0;

const char* const DEFINITIONS =
    "<definition><dirVector name='SC_Z' frame='SC'><x>0</x><y>0</y><z>1</z></dirVector>"
    "<orbit name='PHOBOS_SITE'><position frame='MARS_FIXED'><x units='km'>11</x><y units='km'>0</y>"
    "<z units='km'>0</z></position><origin ref='PHOBOS'/></orbit></definition>";

// The block of that index in the generated timeline: even indexes OBS, odd ones SLEW.
std::string generatedBlock(int index)
{
    if (index % 2 == 1) {
        return "<block ref='SLEW'/>\n";
    }
    const double start = FIRST_START + index / 2 * BLOCK_SPACING;
    std::string metadata;
    if (index % BLOCKS_PER_VSTP == 0) {
        metadata = "<metadata><vstpNumber>" + std::to_string(index / BLOCKS_PER_VSTP + 1) +
                   "</vstpNumber><positionError><alongtrack units='m'>100</alongtrack>"
                   "<crosstrack units='m'>20</crosstrack><radial units='m'>5</radial></positionError></metadata>";
    }
    return "<block ref='OBS'><startTime>" + orvo::TimeUtils::absoluteTimeToStr(start) + "</startTime><endTime>" +
           orvo::TimeUtils::absoluteTimeToStr(start + BLOCK_DURATION) +
           "</endTime><attitude ref='track'><boresight ref='SC_Z'/><target ref='PHOBOS_SITE'/>"
           "<phaseAngle ref='powerOptimised'><yDir>false</yDir></phaseAngle></attitude>" +
           metadata + "</block>\n";
}

std::string generatedBlocks(int first, int count)
{
    std::string text;
    for (int index = first; index < first + count; index++) {
        text += generatedBlock(index);
    }
    return text;
}

std::string timelineDocument(const std::string& timeline)
{
    return "<prm><header><ICDversion>1.6</ICDversion></header><body><segment name='MTP_001'><metadata>"
           "<include href='FDDF.xml'/></metadata><data><timeline frame='SC'>\n" +
           timeline + "</timeline></data></segment></body></prm>";
}

// The pointing rig with a timeline handler and a parser that knows the definitions.
struct TimelineReading : PointingRig {
    std::unique_ptr<orvo::TimelineHandler> timeline;
    std::unique_ptr<orvo::FDXmlParserGen> parser;

    TimelineReading()
    {
        services.defineAllParameters();
        timeline = std::make_unique<orvo::TimelineHandler>(&services.registry);
        services.registry.registerUnit(timeline.get());
        parser = std::make_unique<orvo::FDXmlParserGen>(registry(), nullptr);
        ready = ready && parser->parsePDFMData(DEFINITIONS, FDXmlHandler::FIXED_DEFINITIONS);
    }
};

void runReads(benchmark::State& state, TimelineReading& reading, const std::string& document, int blocks)
{
    for (auto _ : state) {
        state.PauseTiming();
        reading.timeline->cleanup(false, false);
        reading.blockHandler->cleanup(true);
        reading.services.messages->resetMessageBuffer();
        state.ResumeTiming();
        const bool read =
            reading.parser->parsePTRData(document.c_str(), FDXmlHandler::TIMELINE_BLOCKS, FDXmlParser::PO_PTR_DOCUMENT);
        if (!read || reading.timeline->getNrOfPointingBlocks() != blocks) {
            state.SkipWithError("the generated timeline does not read");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * blocks);
}

void BM_ReadTimelineInline(benchmark::State& state)
{
    TimelineReading reading;
    const int blocks = static_cast<int>(state.range(0));
    if (!reading.ready) {
        state.SkipWithError("the rig does not start");
        return;
    }
    runReads(state, reading, timelineDocument(generatedBlocks(0, blocks)), blocks);
}

void BM_ReadTimelineThroughIncludes(benchmark::State& state)
{
    TimelineReading reading;
    const TestFolder scratch("timeline_bench_");
    const int blocks = static_cast<int>(state.range(0));
    if (!reading.ready) {
        state.SkipWithError("the rig does not start");
        return;
    }
    if (scratch.path().empty()) {
        state.SkipWithError(scratch.failure().c_str());
        return;
    }
    std::string includes;
    for (int first = 0; first < blocks; first += BLOCKS_PER_INCLUDE) {
        const std::string name = "blocks_" + std::to_string(first) + ".xml";
        orvo::FileUtils::writeFile(scratch.path() + "/" + name, generatedBlocks(first, BLOCKS_PER_INCLUDE));
        includes += "<include href='" + name + "'/>\n";
    }
    reading.parser->setBaseDirectory(scratch.path());
    runReads(state, reading, timelineDocument(includes), blocks);
}

BENCHMARK(BM_ReadTimelineInline)->Arg(1000)->Arg(2000)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadTimelineThroughIncludes)->Arg(1000)->Arg(2000)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
