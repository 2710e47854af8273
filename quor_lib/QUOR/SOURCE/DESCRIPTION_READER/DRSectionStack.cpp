// The section stack of a description file: every keyword line is placed in an open section,
// opens, counts or links one, and is handed to the keyword processing when its items pass.
#include <cstdio>

#include "ConfigReader.h"
#include "DRDataHandler.h"
#include "DRErrorHandler.h"
#include "DRKeywordProcessing.h"
#include "DRKeywordTable.h"
#include "QUORMemoryUtils.h"

// State of each keyword, indexed like DRDataKeyword. It tells whether a line with that keyword may
// come now.
int DRKeywordStatus[DR_NR_OF_KEYWORDS];
// The open sections from the outermost at 0 to the innermost. It is null while no stack exists,
// and the stack owns each entry.
DRSection_t **DRSection = nullptr;
// Index of the innermost open section. It is also 0 for an empty stack, so DRSection has to be
// tested to know whether a section is open.
int DRSectionLevel = 0;

namespace {

// Number of sections on the stack.
int DRNrOfSections = 0;

// Adds a section on top, with the skip and excluded marks of the section below, so that everything
// nested in a dropped section is dropped too. Growing the array may move it, but the entries are
// separate blocks, so the pointer to the section below stays valid.
DRSection_t *DRPushSection(int section, int counted, const DRSection_t *below)
{
    DRSection = static_cast<DRSection_t **>(
        DRReallocateMemory(DRSection, DRNrOfSections, sizeof(DRSection_t *), __FILE__, __LINE__));
    DRSection_t *entry = static_cast<DRSection_t *>(DRAllocateMemory(sizeof(DRSection_t), __FILE__, __LINE__));
    entry->section = section;
    entry->counted = counted;
    entry->expected = 0;
    entry->found = 0;
    entry->skip = below != nullptr ? below->skip : 0;
    entry->excluded = below != nullptr ? below->excluded : 0;
    DRSection[DRNrOfSections] = entry;
    DRNrOfSections++;
    DRSectionLevel = DRNrOfSections - 1;
    return entry;
}

// Removes the innermost section without looking at its count. At least one section must be open.
void DRPopSection(void)
{
    DRNrOfSections--;
    DRFreeMemory(DRSection[DRNrOfSections]);
    DRSection[DRNrOfSections] = nullptr;
    DRSectionLevel = DRNrOfSections > 0 ? DRNrOfSections - 1 : 0;
}

// Closes the innermost section, reporting a count that was not met.
void DRCloseTopSection(void)
{
    const DRSection_t *top = DRSection[DRSectionLevel];
    // Only a section opened by a count line is tested. With 3 instances expected and 2 found, the
    // Error names the section and the Info gives both numbers.
    if (top->counted && top->found != top->expected) {
        char counts[QUOR_MAX_LABEL_LENGTH * 2];
        DRReportErrorString(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Not enough instances in section %s",
                            DRSectionLabel[top->section]);
        snprintf(counts, sizeof(counts), "Expected %d instances but only got %d", top->expected, top->found);
        DRReportError(QUOR_INFO, QUOR_TRACE_NONE, counts);
    }
    DRPopSection();
}

// Sets the status of the keywords that belong to a section, together with those allowed in any
// section. Keywords of sections nested in it keep their status until their own section is opened.
void DRSetSectionStatus(int section, int status)
{
    for (int keyword = 0; keyword < DR_NR_OF_KEYWORDS; keyword++) {
        int own = DRDataKeyword[keyword].section;
        if (own == section || own == DR_SECTION_ANY) {
            DRKeywordStatus[keyword] = status;
        }
    }
}

// The section in which a link to the linked section must stand, or -1 for a section that
// cannot be linked.
int DRLinkParentSection(int linkedSection)
{
    switch (linkedSection) {
    case DR_SECTION_EXPERIMENT:
        return DR_SECTION_TOPLEVEL;
    case DR_SECTION_FOV:
    case DR_SECTION_AREA:
    case DR_SECTION_MODULE:
    case DR_SECTION_MODE:
    case DR_SECTION_PARAMETER:
    case DR_SECTION_ACTION:
    case DR_SECTION_CONSTRAINT:
        return DR_SECTION_EXPERIMENT;
    case DR_SECTION_MODULE_STATE:
        return DR_SECTION_MODULE;
    case DR_SECTION_PARAMETER_VALUE:
        return DR_SECTION_PARAMETER;
    default:
        return -1;
    }
}

// The level of the innermost open section in which the keyword may stand, or -1.
int DRFindPlace(const DRKeyword_t *keyword, int linkParent)
{
    // Such a keyword stands wherever the file is now, so no section has to be closed for it.
    if (keyword->kind != DR_KIND_LINK && keyword->section == DR_SECTION_ANY) {
        return DRSectionLevel;
    }
    // Searches from the innermost section outwards, so that as few sections as possible are
    // closed. With the top level, an experiment and a module open at levels 0 to 2, a member of
    // the experiment finds level 1. An opener of the module section finds level 2, because an
    // opener also fits into the section it opens and starts its next instance there.
    for (int level = DRSectionLevel; level >= 0; level--) {
        int open = DRSection[level]->section;
        if (keyword->kind == DR_KIND_LINK) {
            if (open == linkParent) {
                return level;
            }
        } else if (keyword->section == open ||
                   (keyword->kind == DR_KIND_OPENER && keyword->openedSection == open)) {
            return level;
        }
    }
    return -1;
}

// Closes from the inside out, so each counted section reports its own missing instances. The
// section at the given level stays open.
void DRCloseSectionsAbove(int level)
{
    while (DRSectionLevel > level) {
        DRCloseTopSection();
    }
}

// Opens a section again from a link line. Items, section and place are all tested before a section
// is closed, so a refused link leaves the stack as it was.
void DRProcessLink(int keyword, DRKeywordLine_t *keywordLine)
{
    const DRKeyword_t *definition = &DRDataKeyword[keyword];
    if (!DRCheckKeywordItems(keyword, keywordLine->nrOfItems, keywordLine->item)) {
        return;
    }
    int linkedSection = -1;
    DRCheckEnumeration(keywordLine->item[0]->text, DR_ENUM_SECTION, &linkedSection);
    int parent = DRLinkParentSection(linkedSection);
    if (parent < 0) {
        return;
    }
    int place = DRFindPlace(definition, parent);
    if (place < 0) {
        DRReportErrorString2(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Link section %s not allowed in section %s",
                             DRGetEnumLabelPriv(DR_ENUM_SECTION, linkedSection),
                             DRSectionLabel[DRSection[DRSectionLevel]->section]);
        return;
    }
    DRCloseSectionsAbove(place);
    // A linked section has no count, and it gets the marks of the section it is linked into.
    DRSection_t *linked = DRPushSection(linkedSection, 0, DRSection[place]);
    DRSetSectionStatus(linkedSection, DR_STATUS_ALLOWED);
    // The section of an experiment that is not included is still opened, so that its lines find
    // their place and are dropped quietly instead of being reported as misplaced.
    if (linkedSection == DR_SECTION_EXPERIMENT && !CRCheckIfIncluded(keywordLine->item[1]->text)) {
        linked->excluded = 1;
        return;
    }
    if (linked->skip || linked->excluded) {
        return;
    }
    DRProcessKeywordItems(keyword, keywordLine->nrOfItems, keywordLine->item);
}

// Answers 0 when the status refuses the keyword (after the message).
int DRTakeKeywordStatus(int keyword)
{
    const DRKeyword_t *definition = &DRDataKeyword[keyword];
    switch (DRKeywordStatus[keyword]) {
    case DR_STATUS_NOT_ALLOWED:
        DRReportErrorString(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Keyword %s not yet allowed, ignored",
                            definition->name);
        return 0;
    case DR_STATUS_ENCOUNTERED:
        DRReportErrorString(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Keyword %s already encountered, ignored",
                            definition->name);
        return 0;
    case DR_STATUS_SERIES_FOUND:
        DRReportErrorString(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Instances already found for keyword %s",
                            definition->name);
        return 0;
    default:
        // A keyword of one section is used up until the next instance of that section allows it
        // again. Keywords for any section are not marked and may be repeated.
        if (definition->section != DR_SECTION_ANY) {
            DRKeywordStatus[keyword] = DR_STATUS_ENCOUNTERED;
        }
        return 1;
    }
}

void DROpenCountSection(const DRKeyword_t *definition)
{
    const DRSection_t *below = DRSection[DRSectionLevel];
    int inactive = below->skip || below->excluded;
    // Below a skipped or excluded section the items of the count line are not processed, so no
    // count is known; leaving the section uncounted avoids a false message when it is closed.
    DRPushSection(definition->openedSection, !inactive, below);
    // Members have to wait for the first instance: the count line opens the section, but only the
    // opener allows its keywords.
    DRSetSectionStatus(definition->openedSection, DR_STATUS_NOT_ALLOWED);
}

// The count keyword of an opener: the table entry just before it, when that counts the same
// section; -1 for the openers that have none.
int DRCountKeywordOf(int opener)
{
    // Relies on the order of the keyword table: a count keyword has to stand directly before the
    // opener it counts. Moving one of them silently breaks the link between the two.
    int previous = opener - 1;
    if (previous >= 0 && DRDataKeyword[previous].kind == DR_KIND_COUNT &&
        DRDataKeyword[previous].openedSection == DRDataKeyword[opener].openedSection) {
        return previous;
    }
    return -1;
}

// Opens a new instance of the opener's section; answers 0 when the line is dropped.
int DROpenInstance(int keyword)
{
    const DRKeyword_t *definition = &DRDataKeyword[keyword];
    int section = definition->openedSection;
    // The section is on top already when a count line or an earlier instance opened it; then its
    // entry is used again. Otherwise this is the first instance and gets a new entry.
    if (DRSection[DRSectionLevel]->section != section) {
        int count = DRCountKeywordOf(keyword);
        // The count was given but its section is no longer on top, so the counted series is closed
        // and must not be started again.
        if (count >= 0 && DRKeywordStatus[count] == DR_STATUS_ENCOUNTERED) {
            DRReportErrorString(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Not allowed to define new section %s",
                                DRSectionLabel[section]);
            DRReportErrorString(QUOR_INFO, QUOR_TRACE_NONE, "Keyword %s has already been encountered",
                                DRDataKeyword[count].name);
            return 0;
        }
        DRPushSection(section, 0, DRSection[DRSectionLevel]);
        // Instances have begun without a count, so a count line that follows in the same
        // surrounding section is refused.
        if (count >= 0 && DRKeywordStatus[count] == DR_STATUS_ALLOWED) {
            DRKeywordStatus[count] = DR_STATUS_SERIES_FOUND;
        }
    }
    DRSection_t *instance = DRSection[DRSectionLevel];
    const DRSection_t *below = DRSectionLevel > 0 ? DRSection[DRSectionLevel - 1] : nullptr;
    // The entry is shared by all instances of a series, so a skip set for the previous instance
    // must not carry over. The marks are taken afresh from the section below.
    instance->skip = below != nullptr && below->skip;
    instance->excluded = below != nullptr && below->excluded;
    // DRTakeKeywordStatus has just marked the opener as encountered; without this the second
    // instance would be refused.
    DRKeywordStatus[keyword] = DR_STATUS_ALLOWED;
    // Each instance starts with its keywords unused, including the count and opener keywords of
    // sections nested in it.
    DRSetSectionStatus(section, DR_STATUS_ALLOWED);
    if (!instance->counted) {
        return 1;
    }
    // With 2 expected, the first two instances raise found to 1 and 2. The third stops here and is
    // marked as skipped, so its members are dropped without further messages and found stays at 2.
    if (instance->found >= instance->expected) {
        DRReportErrorString(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Too many instances in section %s",
                            DRSectionLabel[section]);
        DRReportErrorInt(QUOR_INFO, QUOR_TRACE_NONE, "Exceeded maximum of %d, instance ignored",
                         instance->expected);
        instance->skip = 1;
        return 0;
    }
    instance->found++;
    return 1;
}

// Checks the items of a placed line and hands them to the keyword processing.
void DRProcessItems(int keyword, DRKeywordLine_t *keywordLine)
{
    const DRKeyword_t *definition = &DRDataKeyword[keyword];
    DRSection_t *current = DRSection[DRSectionLevel];
    // A member without items has no effect, but its status was already taken, so a second line
    // with the same keyword is still reported.
    if (definition->kind == DR_KIND_MEMBER && keywordLine->nrOfItems == 0) {
        return;
    }
    if (current->skip || current->excluded) {
        return;
    }
    if (DRCheckKeywordItems(keyword, keywordLine->nrOfItems, keywordLine->item)) {
        DRProcessKeywordItems(keyword, keywordLine->nrOfItems, keywordLine->item);
        return;
    }
    // A bad count line is undone: its section goes without a count message, and the keyword is
    // allowed again, so that a corrected count or uncounted instances can follow.
    if (definition->kind == DR_KIND_COUNT) {
        DRPopSection();
        DRKeywordStatus[keyword] = DR_STATUS_ALLOWED;
    } else if (definition->kind == DR_KIND_OPENER) {
        current->skip = 1;
        current->counted = 0;
    }
}

} // namespace

// Frees the stack without count messages, and may be called when there is none. DRCloseAllSections
// is the way to end a file with its counts checked.
void DRReleaseSections(void)
{
    while (DRNrOfSections > 0) {
        DRPopSection();
    }
    DRFreeMemory(DRSection);
    DRSection = nullptr;
    DRSectionLevel = 0;
}

// DRInitialiseSections raises only count and opener keywords, so the other keywords keep the
// status set here until their section is opened.
void DRResetKeywordStatuses(void)
{
    for (int keyword = 0; keyword < DR_NR_OF_KEYWORDS; keyword++) {
        DRKeywordStatus[keyword] = DR_STATUS_NOT_ALLOWED;
    }
}

DRSection_t *DRGetCurrentSection(void)
{
    return DRSection != nullptr ? DRSection[DRSectionLevel] : nullptr;
}

// Starts a new stack with the top level at level 0, where it stays until the stack is released.
// Any sections left from before are dropped unchecked.
void DRInitialiseSections(void)
{
    DRReleaseSections();
    DRPushSection(DR_SECTION_TOPLEVEL, 0, nullptr);
    for (int keyword = 0; keyword < DR_NR_OF_KEYWORDS; keyword++) {
        int kind = DRDataKeyword[keyword].kind;
        if (kind == DR_KIND_COUNT || kind == DR_KIND_OPENER) {
            DRKeywordStatus[keyword] = DR_STATUS_ALLOWED;
        }
    }
}

void DRCloseAllSections(void)
{
    if (DRSection == nullptr) {
        return;
    }
    // Sections above the top level are closed one by one for their count messages; the top level
    // has no count and is simply released.
    DRCloseSectionsAbove(0);
    DRReleaseSections();
}

// Takes one keyword line through the stack: find the keyword, find its place, close the sections
// inside that place, take its status, open a section if needed, and process the items. The first
// line creates the stack.
void DRProcessSyntaxData(DRKeywordLine_t *keywordLine)
{
    if (DRSection == nullptr) {
        DRInitialiseSections();
    }
    int keyword = DRFindKeyword(keywordLine->keyword);
    if (keyword < 0) {
        DRReportErrorString(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Unknown keyword %s found", keywordLine->keyword);
        return;
    }
    const DRKeyword_t *definition = &DRDataKeyword[keyword];
    if (definition->kind == DR_KIND_LINK) {
        DRProcessLink(keyword, keywordLine);
        return;
    }
    int place = DRFindPlace(definition, -1);
    if (place < 0) {
        DRReportErrorString2(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Keyword %s not allowed in section %s",
                             definition->name, DRSectionLabel[DRSection[DRSectionLevel]->section]);
        return;
    }
    // Closing comes before the status test, so even a keyword refused below has ended the sections
    // inside its place.
    DRCloseSectionsAbove(place);
    const DRSection_t *placed = DRSection[DRSectionLevel];
    // Members of a dropped section leave before the status test, which would otherwise report
    // repeated keywords in a section that is ignored anyway.
    if ((placed->skip || placed->excluded) && definition->section == placed->section &&
        definition->kind == DR_KIND_MEMBER) {
        return;
    }
    if (!DRTakeKeywordStatus(keyword)) {
        return;
    }
    if (definition->kind == DR_KIND_COUNT) {
        DROpenCountSection(definition);
    } else if (definition->kind == DR_KIND_OPENER && !DROpenInstance(keyword)) {
        return;
    }
    DRProcessItems(keyword, keywordLine);
}
