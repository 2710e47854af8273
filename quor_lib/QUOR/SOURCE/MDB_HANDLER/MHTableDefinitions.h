// The table definitions of the mission database in use: the base layouts of the 28
// definitions with their 53 enumerations, adapted to the mission database version that the
// configuration's settings name.
#ifndef MH_TABLE_DEFINITIONS_H
#define MH_TABLE_DEFINITIONS_H

// Fills MHTableDef and MHEnumDef afresh from the base layouts and the settings
// MDB_USE_MIB_HRN_CFG, MDB_LONG_CCF_DESCR, MDB_USE_AV_CCS_HACK, MDB_USE_MIB_ICD_V69 and
// MDB_CCF_SUBSCH_DEF.
void MHDeriveTableDefs(void);

#endif
