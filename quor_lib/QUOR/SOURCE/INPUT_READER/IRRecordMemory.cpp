/*
 * Copies texts into the reader's memory; a whole copy asks for one byte more than strlen, for the
 * terminator.
 */
#include "IRRecordMemory.h"

#include "QUORStringUtils.h"

char* IRNewText(const char* text, size_t size)
{
    char* copy = static_cast<char*>(IRAllocateMemory(static_cast<int32_t>(size), __FILE__, __LINE__));
    QUORStringCopy(copy, size, text);
    return copy;
}

char* IRDuplicateText(const char* text)
{
    return IRNewText(text, strlen(text) + 1);
}
