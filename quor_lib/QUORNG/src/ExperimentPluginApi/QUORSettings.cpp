/*
 * Passes the input reader's base directory to plug-ins, turning null into an empty text.
 */
#include "QUORSettings.h"

#include "InputReader.h"

namespace quorng {

std::string QUORSettings::getTimelineBaseDir() const
{
    const char* directory = InputReaderGetBaseDir();
    return directory != nullptr ? directory : "";
}

}  // namespace quorng
