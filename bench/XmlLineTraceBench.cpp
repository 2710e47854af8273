// Micro-benchmark of the XML readers' line tracing: the line of every element of a generated
// pointing timeline, looked up in document order as the readers look nodes up. The one-entry
// line cache makes each lookup scan only from the previous element's line, so a whole pass
// should cost time in proportion to the document, not to its square.
#include <string>

#include <benchmark/benchmark.h>

#include "AttitudeServices.h"
#include "FDXmlDocument.h"
#include "FDXmlHandler.h"

namespace {

using orvo::FDXmlHandler;

// A timeline of that many blocks of ten elements each, one element per line.
std::string timelineText(int nrOfBlocks)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<prm>\n<body>\n<segment name=\"MTP_001\">\n"
                       "<data>\n<timeline frame=\"SC\">\n";
    for (int i = 0; i < nrOfBlocks; i++) {
        text += "   <!-- Block (" + std::to_string(i) + ") -->\n"
                "   <block ref=\"OBS\">\n"
                "      <startTime> 2030-05-01T00:00:00 </startTime>\n"
                "      <endTime> 2030-05-01T00:10:00 </endTime>\n"
                "      <attitude ref=\"track\">\n"
                "         <boresight ref=\"SC_Zaxis\"/>\n"
                "         <phaseAngle ref=\"powerOptimised\">\n"
                "            <yDir> false </yDir>\n"
                "         </phaseAngle>\n"
                "         <target ref=\"Earth\"/>\n"
                "      </attitude>\n"
                "      <metadata>\n"
                "         <comment> observation " + std::to_string(i) + " </comment>\n"
                "      </metadata>\n"
                "   </block>\n";
    }
    return text + "</timeline>\n</data>\n</segment>\n</body>\n</prm>\n";
}

// The sum of the lines of the element and of every element inside it, in document order.
long long sumOfLines(const FDXmlHandler& handler, const FDXmlHandler::XmlNode* node, int& nrOfElements)
{
    long long sum = 0;
    for (const FDXmlHandler::XmlNode* child = node->first_node(); child != nullptr; child = child->next_sibling()) {
        if (child->type() == rapidxml::node_element) {
            nrOfElements++;
            sum += handler.traceLine(child, false) + sumOfLines(handler, child, nrOfElements);
        }
    }
    return sum;
}

void BM_LineOfEveryElement(benchmark::State& state)
{
    AttitudeServices services;
    FDXmlHandler handler(&services.registry);
    const std::string text = timelineText(static_cast<int>(state.range(0)));
    orvo::FDXmlDocument document(handler);
    if (!document.parse(text.c_str(), FDXmlHandler::TIMELINE_BLOCKS, "PTR parse error: ", "")) {
        state.SkipWithError("the generated timeline does not parse");
        return;
    }
    int nrOfElements = 0;
    for (auto _ : state) {
        nrOfElements = 0;
        benchmark::DoNotOptimize(sumOfLines(handler, document.getDocumentNode(), nrOfElements));
    }
    state.SetComplexityN(state.range(0));
    state.counters["elements"] = nrOfElements;
    state.counters["bytes"] = static_cast<double>(text.size());
}

BENCHMARK(BM_LineOfEveryElement)
    ->Arg(1000)
    ->Arg(2500)
    ->Arg(5000)
    ->Arg(10000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMicrosecond);

} // namespace
