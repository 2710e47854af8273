/*
 * Keeps one shared record, built on first use and reset by assignment.
 */
#include "ExtAppMetaData.h"

namespace quorng {

ExtAppMetaData& ExtAppMetaData::instance()
{
    static ExtAppMetaData metaData;
    return metaData;
}

void ExtAppMetaData::reset()
{
    *this = ExtAppMetaData();
}

}  // namespace quorng
