// The folders of the attitude front end tests' data files and of the attitude example's inputs
// (fixed definitions, predefined blocks and a three-block pointing timeline for the Heron mission),
// which the tests share.
#ifndef FRONT_END_DATA_H
#define FRONT_END_DATA_H

#include <string>

const std::string DATA_DIR = std::string(QUOR_TEST_DATA_DIR) + "/session/front_end/data/";
const std::string HERON_EXAMPLE_DIR = std::string(QUOR_TEST_DATA_DIR) + "/../examples/attitude/data/";

#endif
