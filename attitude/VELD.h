#ifndef ORVO_VELD_H
#define ORVO_VELD_H

namespace orvo {

class SPICEWrapperIF;

// The facade of one attitude generator. Not complete yet: it holds only the process-wide
// SPICE wrapper, which every SPICE wrapper constructor sets and every generator registers.
class VELD {
public:
    // Null until the first SPICE wrapper has been constructed.
    static SPICEWrapperIF*& getSPICEWrapperIF();
    static void setSPICEWrapperIF(SPICEWrapperIF* spiceWrapper);
};

} // namespace orvo

#endif
