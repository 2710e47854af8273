#include "VELD.h"

namespace orvo {

// Not complete yet: only the process-wide SPICE wrapper pointer of the facade.
SPICEWrapperIF*& VELD::getSPICEWrapperIF()
{
    // A function-local static, so that wrappers built while the library loads can set it
    // whatever the order in which source files are initialised.
    static SPICEWrapperIF* spiceWrapper = nullptr;
    return spiceWrapper;
}

void VELD::setSPICEWrapperIF(SPICEWrapperIF* spiceWrapper) { getSPICEWrapperIF() = spiceWrapper; }

} // namespace orvo
