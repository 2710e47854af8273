KPL/FK

Makes EARTH_FIXED the same frame as ITRF93, so that topocentric frames defined relative to
EARTH_FIXED can be related to ITRF93 without an Earth orientation kernel.

\begindata

   TKFRAME_EARTH_FIXED_RELATIVE = 'ITRF93'
   TKFRAME_EARTH_FIXED_SPEC     = 'MATRIX'
   TKFRAME_EARTH_FIXED_MATRIX   = ( 1 0 0 0 1 0 0 0 1 )

\begintext
