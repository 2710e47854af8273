// The columns shared by the tabular report files: the time column (its width, its two header
// labels and the time texts of the current step, formatted once per step), the cells of the
// comma-separated and the fixed-column layouts, value formatting independent of the process
// locale, the small text helpers and the label policy for action and parameter labels.
//
// Layouts (OWUseCSVFormat): comma-separated cells are a comma and the text, unpadded; fixed
// cells are a lead ("   " before total columns, " " before per-item columns) and the text
// right-aligned in the column width. Every cell writer answers the number of characters written.
#ifndef OW_COLUMNS_H
#define OW_COLUMNS_H

#include <cstdint>
#include <cstdio>

#include "ConfigReader.h"
#include "DescriptionReader.h"
#include "OutputWriter.h"

// Room for any text of OWFormatValueWithParams (precision at most OW_MAX_PRECISION).
#define OW_VALUE_TEXT_LENGTH 448
#define OW_MAX_PRECISION 100
// Products of smaller magnitude are written as 0.
#define OW_ZERO_LIMIT 1e-20

#define OW_TOTAL_LEAD "   "
#define OW_ITEM_LEAD " "

// ---- Time column, fixed at initialise ----
extern int32_t OWTimeColumnWidth;              // W: the fixed-width time text of time 0
extern char OWTimeLabel1[OW_TEXT_LENGTH];      // "Elapsed time" or "Current time"
extern char OWTimeLabel2[OW_TEXT_LENGTH];      // the layout of the time text
// ---- Time texts of the current step ----
extern char OWTimeText[QUOR_TIME_TEXT_SIZE];       // T: the time column text
extern char OWOtherTimeText[QUOR_TIME_TEXT_SIZE];  // the time in the other kind

// Fixes the time column from OWTimeType and OWTimeFormat.
void OWFixTimeColumn(void);
// A value in the time column's kind and format, fixed-width form, without any reference added.
void OWFormatColumnValue(char* text, double value);
// The time column text (fixed-width form) of a time relative to the timeline reference date.
void OWFormatColumnTime(char* text, double time);
// Formats the texts of the step time TECurrentTime.
void OWFormatStepTimes(void);

// value with "%*.*f" (layout 0), "%*.*e" (1), "%*.*E" (2), "%*.*g" (3) or "%*.*G" (4) as in the
// C locale into text (OW_VALUE_TEXT_LENGTH bytes); any other layout leaves text empty. A
// negative precision counts as 6; one above OW_MAX_PRECISION as OW_MAX_PRECISION.
void OWFormatValueWithParams(int32_t layout, int32_t width, int32_t precision, char* text, double value);
// An internal value times the format's factor; 0 when the product is below OW_ZERO_LIMIT in size.
double OWScaleValue(const CROutputFormat_t* format, double value);
// An internal value scaled by the format's factor (0 below OW_ZERO_LIMIT) in the format's layout
// and precision, with the width (0 in the comma-separated layout).
void OWFormatScaledValue(const CROutputFormat_t* format, int32_t width, char* text, double value);
// width: a minimum that the column width is raised to.
int32_t OWColumnWidth(const CROutputFormat_t* format, int32_t minimum);

// Centres text in width characters in place, padded with dots (text: width + 1 bytes); a text
// longer than width stays unchanged.
void OWCentreText(char* text, int32_t width);
// Tracks the output column *position of the current line and prepares the place of text at
// column: when text does not fit before column, breaks the line with " \" and indents to column
// (breakLine), or writes text; otherwise pads with blanks up to column.
void OWAdvancePosition(FILE* stream, int32_t column, int32_t breakLine, int32_t* position, const char* text);

// ---- Cells ----
// The time label of header line 1 or 2: comma-separated the text, fixed left-aligned in W.
int32_t OWWriteTimeLabel(FILE* stream, int32_t line);
// A column name.
int32_t OWWriteNameCell(FILE* stream, const char* lead, const char* name, int32_t width);
// A unit: "(%s)", in the fixed layout with the unit cut to width - 2 characters.
int32_t OWWriteUnitCell(FILE* stream, const char* lead, const char* unit, int32_t width);
// A value scaled and formatted by its output format.
int32_t OWWriteValueCell(FILE* stream, const char* lead, const CROutputFormat_t* format, int32_t width,
                         double value);
// The start of a row: T, then in the fixed layout three blanks.
int32_t OWWriteRowStart(FILE* stream);
// The rule under a fixed-layout column header: length dashes and the line end; nothing in the
// comma-separated layout.
void OWWriteRule(FILE* stream, int32_t length);

// ---- Label policy (OWKeepLabels, OWForceAliases) ----
// The label to print for an action called as label in the experiment.
const char* OWGetActionLabel(const char* experiment, const char* label);
// The label to print for a parameter called as label, described by parameter (may be null).
const char* OWGetParameterLabel(const DRParameter_s* parameter, const char* label);

#endif
