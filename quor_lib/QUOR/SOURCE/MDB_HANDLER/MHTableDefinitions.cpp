/*
 * Builds the field layouts of the mission-database tables from compact layout strings, then
 * adjusts them to the settings. Each string is parsed field by field into MHTableDef, while the
 * enumerations met on the way are numbered one after another in MHEnumDef. The adjustments
 * overwrite single types and lengths or change the field count, so they can only run after the
 * base definitions exist. Results go to the two global arrays, and code that reads them needs
 * MHDeriveTableDefs to have run first.
 */
#include "MHTableDefinitions.h"

#include <cstdlib>
#include <initializer_list>
#include <cstring>

#include "ConfigReader.h"
#include "MHMDBReader.h"
#include "QUORStringUtils.h"

MHTableDef_t MHTableDef[MH_NR_OF_TABLE_DEFS];
MHEnumDef_t MHEnumDef[MH_NR_OF_ENUMS];

namespace {

// The base layout of a table: its fields in file order, each a kind letter with its most
// characters (T text, N numeric text, U unsigned, S signed, R relative time), or E with the
// one-character codes of an enumeration in brackets. A definition that reads the same file
// by another field repeats the layout of the definition before it, enumerations included.
typedef struct MHBaseTable_t {
    const char *name;
    int32_t sortField;
    const char *layout;  // null: the layout of the definition before
} MHBaseTable_t;

// The position of an entry is its table number, so the order has to agree with the MH_TABLE
// constants. A null layout needs an entry before it, and MH_NR_OF_ENUMS has to cover each E group
// in the strings.
const MHBaseTable_t MH_BASE_TABLES[MH_NR_OF_TABLE_DEFS] = {
    {"vdf", 0, "T8 T32 U5 U5 U5"},
    {"tcp", 0, "T8 T24"},
    {"pcpc", 0, "T8 T24 E(IU)"},
    {"pcdf", 0, "T8 T24 E(FATSKP) U4 U4 T8 T10 E(DHO)"},
    {"ccf", 0,
     "T8 T40 T64 T8 E(YN) T8 U3 U3 U5 U3 E(AFSN) E(NY) E(GLSBN) E(RUOACN) U3 E(YN) U2 T8 U5 U2 U5"},
    {"cpc", 0, "T8 T24 U2 U5 E(AIURTD) E(DHO) T4 E(CTBAPN) N10 N10 N10 E(RE) T17 E(YN) U5 T256 T1"},
    {"cdf", 0, "T8 E(AFE) T24 U4 U4 U2 T8 E(REDT) T17 T8"},
    {"ptv", 0, "T8 T8 E(RE) T17"},
    {"csf", 0, "T8 T24 T64 E(YBN) U3 U3 E(YNB) E(AFSN) E(NY) U3 T17 T32 T10 T17 T8 U5"},
    {"css", 0,
     "T8 T32 U5 E(CSTFP) T8 U3 E(YN) E(RA) R8 R16 E(RA) E(SME) E(SME) E(GLSBFTN) E(RUOAC) E(YN) E(YN) E(YN)"},
    {"css", 4, nullptr},
    {"sdf", 0, "T8 U5 T8 U4 T8 E(FE) E(REFPSD) T17 T8 U4"},
    {"sdf", 4, nullptr},
    {"csp", 0, "T8 T8 U3 T24 U2 U5 E(AIURTD) E(DHO) E(CSP) E(RE) T17 E(CTBAPN) N10 N10 N10 T4"},
    {"cvs", 0, "U5 E(AS0123456789C) E(RV) U5 U5 U10 U5"},
    {"cve", 0, "U5 T8 E(REC) T17 T17 E(BS)"},
    {"cvp", 0, "T8 E(CSA) U5"},
    {"pst", 0, "T8 T24"},
    {"psv", 0, "T8 T8 T24"},
    {"cps", 0, "T8 T8 U4"},
    {"pvs", 0, "T8 T8 T8 E(RE) T17 U4"},
    {"psm", 0, "T8 E(CS) T8"},
    {"cca", 0, "N10 T24 E(IUR) E(IUR) E(DHO) T4 U3"},
    {"ccs", 0, "N10 T17 T17"},
    {"paf", 0, "N10 T24 E(IUR) U3"},
    {"pas", 0, "N10 T16 N17"},
    {"prf", 0, "N10 T40 E(RE) E(AIURTD) E(DHO) U3 T4"},
    {"prv", 0, "N10 T17 T17"},
};

int32_t MHFieldTypeOfLetter(char letter)
{
    switch (letter) {
    case 'N':
        return MH_FIELD_NUMERIC_TEXT;
    case 'U':
        return MH_FIELD_UNSIGNED;
    case 'E':
        return MH_FIELD_ENUMERATION;
    case 'R':
        return MH_FIELD_RELATIVE_TIME;
    case 'S':
        return MH_FIELD_SIGNED;
    default:
        return MH_FIELD_TEXT;
    }
}

// Makes the next enumeration from the codes that end at ')'; answers its number.
int32_t MHAddEnumeration(const char *codes, int32_t *nrOfEnums)
{
    MHEnumDef_t *enumeration = &MHEnumDef[*nrOfEnums];
    enumeration->enumNumber = *nrOfEnums;
    enumeration->count = 0;
    for (const char *c = codes; *c != ')' && enumeration->count < MH_MAX_ENUM_VALUES; c++) {
        // The value of a code is its place in the brackets: E(YBN) gives Y 0, B 1 and N 2.
        enumeration->value[enumeration->count].value = enumeration->count;
        enumeration->value[enumeration->count].code = *c;
        enumeration->count++;
    }
    return (*nrOfEnums)++;
}

// Reads one field of a layout from *layout on and moves past it.
void MHReadLayoutField(const char **layout, MHFieldDef_t *field, int32_t *nrOfEnums)
{
    const char *text = *layout;
    field->fieldType = MHFieldTypeOfLetter(text[0]);
    field->enumNumber = MH_NO_ENUM;
    if (field->fieldType == MH_FIELD_ENUMERATION) {
        field->maxLength = 1;
        field->enumNumber = MHAddEnumeration(text + 2, nrOfEnums);
    } else {
        field->maxLength = static_cast<int32_t>(strtol(text + 1, nullptr, 10));
    }
    // Steps over the rest of this field and the blanks behind it. After the last field this leaves
    // *layout on the terminating zero, which ends the loop in MHMakeBaseTableDef.
    text += strcspn(text, " ");
    *layout = text + strspn(text, " ");
}

// A null layout copies the definition before, so tables have to be made in ascending order.
// Definition 10, for example, is a copy of 9 with the same enumeration numbers, and only its table
// number, name and sort field are set again.
void MHMakeBaseTableDef(int32_t table, int32_t *nrOfEnums)
{
    const MHBaseTable_t *base = &MH_BASE_TABLES[table];
    MHTableDef_t *definition = &MHTableDef[table];
    if (base->layout == nullptr) {
        *definition = MHTableDef[table - 1];
    } else {
        // This also sets nrOfFields to 0, which the loop then uses as the index of the next field.
        memset(definition, 0, sizeof(*definition));
        for (const char *layout = base->layout; *layout != '\0'; definition->nrOfFields++) {
            MHFieldDef_t *field = &definition->field[definition->nrOfFields];
            field->fieldNumber = definition->nrOfFields;
            MHReadLayoutField(&layout, field, nrOfEnums);
        }
    }
    definition->tableNumber = table;
    QUORStringCopy(definition->tableName, sizeof(definition->tableName), base->name);
    definition->sortField = base->sortField;
}

// Leaves the enumeration number as it was, so it suits fields that neither are nor become
// enumerations.
void MHSetField(int32_t table, int32_t field, int32_t fieldType, int32_t maxLength)
{
    MHTableDef[table].field[field].fieldType = fieldType;
    MHTableDef[table].field[field].maxLength = maxLength;
}

void MHSetNrOfFields(int32_t table, int32_t nrOfFields)
{
    MHTableDef[table].nrOfFields = nrOfFields;
}

// The layout before the extended one: fewer fields and shorter numbers.
void MHApplyOlderLayout(int32_t withSubschedules)
{
    MHSetNrOfFields(MH_TABLE_VDF, 2);
    // The base ccf layout has 21 fields; without subschedules the last one, a U5, is left out.
    if (!withSubschedules) {
        MHSetNrOfFields(MH_TABLE_CCF, 20);
    }
    MHSetNrOfFields(MH_TABLE_CSF, 15);
    // Both sdf definitions need the change, because the second was copied before the adjustments
    // began.
    MHSetNrOfFields(MH_TABLE_SDF, 9);
    MHSetNrOfFields(MH_TABLE_SDF_BY_FIELD_4, 9);
    MHSetNrOfFields(MH_TABLE_CVS, 6);
    MHSetNrOfFields(MH_TABLE_CPC, 13);
    MHSetField(MH_TABLE_CCF, 8, MH_FIELD_UNSIGNED, 4);
    MHSetField(MH_TABLE_CCF, 18, MH_FIELD_UNSIGNED, 4);
    // These are the three N10 fields of cpc, which now compare as plain unsigned numbers; csp has
    // its three at 12 to 14.
    for (int32_t field = 8; field <= 10; field++) {
        MHSetField(MH_TABLE_CPC, field, MH_FIELD_UNSIGNED, 4);
    }
    for (int32_t field = 12; field <= 14; field++) {
        MHSetField(MH_TABLE_CSP, field, MH_FIELD_UNSIGNED, 4);
    }
    for (int32_t table : {MH_TABLE_CCA, MH_TABLE_CCS, MH_TABLE_PAF, MH_TABLE_PAS, MH_TABLE_PRF, MH_TABLE_PRV}) {
        MHSetField(table, 0, MH_FIELD_UNSIGNED, 4);
    }
}

// The extended layout of the later database versions.
void MHApplyExtendedLayout(int32_t icdV69)
{
    MHSetField(MH_TABLE_CSF, 5, MH_FIELD_UNSIGNED, 5);
    MHSetField(MH_TABLE_CVS, 6, MH_FIELD_SIGNED, 10);
    if (icdV69) {
        // Leaves out the last two of the 17 base fields, T256 and T1.
        MHSetNrOfFields(MH_TABLE_CPC, 15);
    }
}

}  // namespace

void MHDeriveTableDefs(void)
{
    int32_t nrOfEnums = 0;
    for (int32_t table = 0; table < MH_NR_OF_TABLE_DEFS; table++) {
        MHMakeBaseTableDef(table, &nrOfEnums);
    }
    const int32_t hrnConfiguration = CRGetQUORBooleanSetting(MDB_USE_MIB_HRN_CFG);
    int32_t icdV69 = CRGetQUORBooleanSetting(MDB_USE_MIB_ICD_V69);
    if (hrnConfiguration) {
        MHSetField(MH_TABLE_CDF, 8, MH_FIELD_TEXT, 19);
        MHSetField(MH_TABLE_PAS, 1, MH_FIELD_TEXT, 23);
        MHSetField(MH_TABLE_PAS, 2, MH_FIELD_NUMERIC_TEXT, 19);
        MHSetField(MH_TABLE_CCA, 6, MH_FIELD_UNSIGNED, 4);
        // The HRN configuration overrides the ICD V69 setting, so MHApplyExtendedLayout is then
        // called with 0.
        icdV69 = 0;
    }
    if (!CRGetQUORBooleanSetting(MDB_LONG_CCF_DESCR)) {
        MHSetField(MH_TABLE_CCF, 1, MH_FIELD_TEXT, 24);
    }
    // This path returns early, so field 1 of prf keeps its 40 characters and the older layout is
    // not applied, whatever the HRN and ICD V69 settings say.
    if (CRGetQUORBooleanSetting(MDB_USE_AV_CCS_HACK)) {
        MHSetNrOfFields(MH_TABLE_CPC, 15);
        MHSetNrOfFields(MH_TABLE_CVS, 6);
        MHApplyExtendedLayout(icdV69);
        return;
    }
    MHSetField(MH_TABLE_PRF, 1, MH_FIELD_TEXT, 24);
    if (hrnConfiguration || icdV69) {
        MHApplyExtendedLayout(icdV69);
    } else {
        MHApplyOlderLayout(CRGetQUORBooleanSetting(MDB_CCF_SUBSCH_DEF));
    }
}
