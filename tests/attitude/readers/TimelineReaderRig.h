// The generic parser on the timeline rig of ParserTimelineRig.h, with the fixed definitions of
// data/definitions.xml read at first.
#ifndef TIMELINE_READER_RIG_H
#define TIMELINE_READER_RIG_H

#include <string>

#include <gtest/gtest.h>

#include "FDXmlParserGen.h"
#include "ParserTimelineRig.h"

// The folder of the timeline fixtures.
const std::string TIMELINE_FIXTURES = std::string(QUOR_TEST_DATA_DIR) + "/attitude/readers/data/timeline";

struct TimelineReaderRig : ParserTimelineRig<orvo::FDXmlParserGen> {
    TimelineReaderRig()
        : ParserTimelineRig(std::string(QUOR_TEST_DATA_DIR) + "/attitude/readers/data/definitions.xml")
    {
    }
};

#endif
