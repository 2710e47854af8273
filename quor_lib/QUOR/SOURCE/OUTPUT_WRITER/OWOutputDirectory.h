// The directory in which the report files of a run are created: the caller's directory (or
// "."), replaced by the configuration's execution directory (an absolute one) or extended by it
// (a relative one) or, without one, by a sub-directory named after the generation time when the
// configuration asks for it. A directory that cannot be created is not used.
#ifndef OW_OUTPUT_DIRECTORY_H
#define OW_OUTPUT_DIRECTORY_H

// Fixes OWCreatedOutputDirectory, creating the directories it names.
void OWFixOutputDirectory(void);

#endif
