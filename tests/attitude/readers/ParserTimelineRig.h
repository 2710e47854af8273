// A pointing-request parser of type P on the pointing rig with a timeline handler registered
// before it, so that the blocks of the timelines it reads become entries of that handler;
// every configuration parameter at an accepted value and a definitions file read at first.
// Messages come in the compact form of XmlReaderRig.h.
#ifndef PARSER_TIMELINE_RIG_H
#define PARSER_TIMELINE_RIG_H

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "FileData.h"
#include "PointingRig.h"
#include "TimelineHandler.h"
#include "XmlReaderRig.h"

template <class P>
struct ParserTimelineRig : PointingRig {
    std::unique_ptr<orvo::TimelineHandler> timeline;
    std::unique_ptr<P> parser;

    explicit ParserTimelineRig(const std::string& definitionsPath)
    {
        services.defineAllParameters();
        timeline = std::make_unique<orvo::TimelineHandler>(&services.registry);
        services.registry.registerUnit(timeline.get());
        parser = std::make_unique<P>(registry(), nullptr);
        orvo::FileData file(definitionsPath);
        ready = ready && file.load() && parser->parsePDFMData(file.getData(), orvo::FDXmlHandler::FIXED_DEFINITIONS);
        services.messages->resetMessageBuffer();
    }

    std::vector<std::string> messages() const { return tracedMessages(*services.messages); }

    std::vector<std::string> takeMessages()
    {
        const std::vector<std::string> texts = messages();
        services.messages->resetMessageBuffer();
        return texts;
    }

    // The start and end of every timeline entry, in list order.
    std::vector<std::pair<double, double>> entryTimes() const
    {
        std::vector<std::pair<double, double>> times;
        for (int i = 0; i < timeline->getNrOfPointingBlocks(); i++) {
            double start = 0.0;
            double end = 0.0;
            timeline->getPointingBlock(i).getTimeRange(&start, &end, nullptr);
            times.emplace_back(start, end);
        }
        return times;
    }
};

#endif
