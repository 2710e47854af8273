KPL/FK

CK-based frames for the MRO and MGS attitude kernels of the test data, whose own frames
kernels are not part of it. The base frame of the MRO kernel (-74900, mean Mars equator of
date in the mission's kernel) is replaced by an alias of J2000, which is enough to read the
attitude data.

\begindata

   FRAME_MRO_SPACECRAFT         = -74000
   FRAME_-74000_NAME            = 'MRO_SPACECRAFT'
   FRAME_-74000_CLASS           = 3
   FRAME_-74000_CLASS_ID        = -74000
   FRAME_-74000_CENTER          = -74

   FRAME_MRO_BASE_STAND_IN      = -74900
   FRAME_-74900_NAME            = 'MRO_BASE_STAND_IN'
   FRAME_-74900_CLASS           = 4
   FRAME_-74900_CLASS_ID        = -74900
   FRAME_-74900_CENTER          = 499
   TKFRAME_-74900_RELATIVE      = 'J2000'
   TKFRAME_-74900_SPEC          = 'QUATERNION'
   TKFRAME_-74900_Q             = ( 1 0 0 0 )

   FRAME_MGS_SPACECRAFT         = -94000
   FRAME_-94000_NAME            = 'MGS_SPACECRAFT'
   FRAME_-94000_CLASS           = 3
   FRAME_-94000_CLASS_ID        = -94000
   FRAME_-94000_CENTER          = -94

   FRAME_MGS_HGA_HINGE          = -94070
   FRAME_-94070_NAME            = 'MGS_HGA_HINGE'
   FRAME_-94070_CLASS           = 3
   FRAME_-94070_CLASS_ID        = -94070
   FRAME_-94070_CENTER          = -94
   CK_-94070_SCLK               = -94

\begintext
