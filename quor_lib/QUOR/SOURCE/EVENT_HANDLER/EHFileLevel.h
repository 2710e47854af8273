// The read contexts of the input event files: one per open file, innermost last, each with the
// file's time origin (its offsets against the including file and against the top-level
// reference date), its reference date and time window (inherited or given in the file), the
// time of its previous event line and whether a header keyword put it in error. Also the time
// checks of the files' times against their context, and the services an outside parser of XML
// event files uses.
#ifndef EH_FILE_LEVEL_H
#define EH_FILE_LEVEL_H

// The read context of one file being read. Times are seconds after the file's reference date.
struct EHFileLevel_t {
    double timeOffset;   // offset of the file's time origin against the including file
    double totalOffset;  // against the top-level reference date; added to every event time
    int inError;         // a header keyword failed: the rest of the file is skipped
    int refDateDefined;  // known (inherited or implicit)
    int refDateFound;    // given in this file
    double refDate;      // absolute date-time
    int startTimeDefined;
    int startTimeFound;
    double startTime;
    int endTimeDefined;
    int endTimeFound;
    double endTime;
    int previousTimeDefined;
    double previousTime;  // of the previous event line of the file
    int includeFound;     // an include line of this file has been processed
};

// Which parts of the input event data's window the read has found (reset before each read).
struct EHInputDataFound_t {
    int refDate;
    int startTime;
    int endTime;
};
extern EHInputDataFound_t EHInputDataFound;

// Pushes the context of a file read with the include offset, built from the including one.
void EHSetNewFileLevel(double offset);
// Pops the innermost context; the stack is released when it becomes empty.
void EHPopFileLevel(void);
// The context of the innermost file, null when no file is read. The pointer stays valid until
// a file is entered or left.
EHFileLevel_t *EHGetCurrentFileLevel(void);
// 1 while the innermost file is the top-level one.
int EHIsTopFileLevel(void);

// Moves the time origin of a context to a new reference date.
void EHRebaseFileLevel(EHFileLevel_t *level, double refDate);
// EHEventRefDate takes the context's reference date when none was found yet.
void EHTakeEventRefDate(const EHFileLevel_t *level);

// The checks of a relative time or an absolute date-time written as text against the context:
// a reference date is needed and the value, relative to it, must lie in the file's window.
// Refusals are reported at the physical line lineNumber (0: the current line). Answers 1 with
// the relative value.
int EHCheckRelativeTime(const EHFileLevel_t *level, const char *text, double time, int lineNumber, double *value);
int EHCheckAbsoluteTime(const EHFileLevel_t *level, const char *text, double dateTime, int lineNumber,
                        double *value);

// For an outside parser: the window of the innermost file given as two absolute date-times
// (stored relative to the file's reference date, which start becomes or to which the context
// is re-based when none was given in the file); in the top-level file also the window of the
// input event data.
void EHSetFileTimeRange(double start, double end);

#endif
