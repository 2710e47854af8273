// Translation of body names to NAIF integer codes. Names are compared in upper case with
// surrounding blanks removed and inner runs of blanks reduced to one. Assignments of the kernel
// pool (NAIF_BODY_NAME / NAIF_BODY_CODE, later entries first) take precedence over the
// built-in table.
#ifndef SPICE_BODY_NAMES_H
#define SPICE_BODY_NAMES_H

#include <string>

namespace spice {

// The code of a body name; false when the name is unknown or after a kernel pool error.
bool bodyNameToCode(const std::string &name, int &code);

// As bodyNameToCode, and a text that is not a known name but an integer ("399", "-82") gives
// that integer.
bool bodyStringToCode(const std::string &text, int &code);

// False when the pool's NAIF_BODY_NAME / NAIF_BODY_CODE assignments are unusable (the lookups
// then signal the error and find nothing).
bool bodyPoolMappingValid();

} // namespace spice

#endif
