// The observation and pointing-request summaries, written at the finish.
#ifndef OW_SUMMARY_REPORTS_H
#define OW_SUMMARY_REPORTS_H

// obs_summary.out and obs_details.out.
void OWWriteObsSummaries(void);
// PTR_summary.out and PTR_details.out.
void OWWritePTRSummaries(void);

#endif
