KPL/FK

Body-fixed frame of the Moon whose orientation comes from binary PCK segments of class 31006,
for the binary PCK fixtures of this folder.

\begindata

   FRAME_QUOR_MOON_PA       = 31006
   FRAME_31006_NAME         = 'QUOR_MOON_PA'
   FRAME_31006_CLASS        = 2
   FRAME_31006_CLASS_ID     = 31006
   FRAME_31006_CENTER       = 301

\begintext
