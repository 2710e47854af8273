#ifndef QUORNG_I_WRITABLE_OBJECT_H
#define QUORNG_I_WRITABLE_OBJECT_H

#include <sstream>

namespace quorng {

// One group of columns of an extension output file. Each operation appends the group's text of
// a data row or of one of the three header lines to the stream and answers its column count.
class IWritableObject {
public:
    virtual ~IWritableObject() = default;
    virtual int writeDataRow(std::stringstream& stream) = 0;
    virtual int writeRowHeader(std::stringstream& stream) = 0;
    virtual int writeRowLegend(std::stringstream& stream) = 0;
    virtual int writeRowUnits(std::stringstream& stream) = 0;
};

}  // namespace quorng

#endif
