// The folder of the attitude front end tests' data files.
#ifndef FRONT_END_DATA_H
#define FRONT_END_DATA_H

#include <string>

const std::string DATA_DIR = std::string(QUOR_TEST_DATA_DIR) + "/session/front_end/data/";

#endif
