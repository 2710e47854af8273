// The generic parser on the pointing rig with a timeline handler registered before it, so that
// the blocks of the timelines it reads become entries of that handler; every configuration
// parameter at an accepted value. The fixed definitions of data/definitions.xml are read at
// first. Messages come in the compact form of XmlReaderRig.h.
#ifndef TIMELINE_READER_RIG_H
#define TIMELINE_READER_RIG_H

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "FDXmlParserGen.h"
#include "FileData.h"
#include "PointingRig.h"
#include "TimelineHandler.h"
#include "XmlReaderRig.h"

struct TimelineReaderRig : PointingRig {
    std::unique_ptr<orvo::TimelineHandler> timeline;
    std::unique_ptr<orvo::FDXmlParserGen> parser;

    TimelineReaderRig()
    {
        services.defineAllParameters();
        timeline = std::make_unique<orvo::TimelineHandler>(&services.registry);
        services.registry.registerUnit(timeline.get());
        parser = std::make_unique<orvo::FDXmlParserGen>(registry(), nullptr);
        orvo::FileData file(std::string(QUOR_TEST_DATA_DIR) + "/attitude/readers/data/definitions.xml");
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
