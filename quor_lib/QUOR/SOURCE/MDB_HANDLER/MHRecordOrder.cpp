/*
 * Compares mission-database field values in two ways, by order for sorting and by equality for
 * lookups. Record comparison goes down through field comparison, which settles empty fields, to
 * value comparison, which picks the reading of the raw bytes from the field type. The two switches
 * on the field type treat an unlisted type differently, as text when ordering and as a 32-bit
 * integer when testing equality, so a new type has to be considered in both.
 */
#include "MHRecordOrder.h"

#include "QUORStringUtils.h"

namespace {

template <typename Number>
int32_t MHCompareNumbers(Number a, Number b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Copies the bytes out instead of casting the pointer, so value needs no particular alignment. It
// must point to at least sizeof(Number) bytes.
template <typename Number>
Number MHNumberAt(const void *value)
{
    Number number;
    memcpy(&number, value, sizeof(number));
    return number;
}

int32_t MHCompareTexts(const char *a, const char *b)
{
    return MHCompareNumbers(QUORStrCmpLabels(a, b), 0);
}

// As integers when both texts are integers (negative ones first), else as texts.
int32_t MHCompareNumericTexts(const char *a, const char *b)
{
    int32_t valueA = 0;
    int32_t valueB = 0;
    int32_t negativeA = 0;
    int32_t negativeB = 0;
    if (!QUORCheckIfUIntInt(a, &valueA, &negativeA) || !QUORCheckIfUIntInt(b, &valueB, &negativeB)) {
        return MHCompareTexts(a, b);
    }
    if (negativeA != negativeB) {
        return negativeA ? -1 : 1;
    }
    if (negativeA) {
        return MHCompareNumbers(valueA, valueB);
    }
    // Both are non-negative here, so they are read as unsigned: a number above 2147483647 held in
    // an int32_t looks negative and would otherwise sort before 1.
    return MHCompareNumbers(static_cast<uint32_t>(valueA), static_cast<uint32_t>(valueB));
}

}  // namespace

int32_t MHCompareValues(int32_t fieldType, const void *a, const void *b)
{
    switch (fieldType) {
    case MH_FIELD_NUMERIC_TEXT:
        return MHCompareNumericTexts(static_cast<const char *>(a), static_cast<const char *>(b));
    case MH_FIELD_UNSIGNED:
    case MH_FIELD_ENUMERATION:
        return MHCompareNumbers(MHNumberAt<uint32_t>(a), MHNumberAt<uint32_t>(b));
    case MH_FIELD_RELATIVE_TIME:
        return MHCompareNumbers(MHNumberAt<double>(a), MHNumberAt<double>(b));
    case MH_FIELD_SIGNED:
        return MHCompareNumbers(MHNumberAt<int32_t>(a), MHNumberAt<int32_t>(b));
    default:
        return MHCompareTexts(static_cast<const char *>(a), static_cast<const char *>(b));
    }
}

int32_t MHCompareFields(int32_t fieldType, const MHFieldValue_t *a, const MHFieldValue_t *b)
{
    if (!a->defined || !b->defined) {
        // The flags are inverted so that empty counts as 1: an empty a against a defined b gives
        // 1, and two empty fields give 0.
        return MHCompareNumbers(!a->defined, !b->defined);
    }
    return MHCompareValues(fieldType, a->value, b->value);
}

int32_t MHCompareFieldWithValue(int32_t fieldType, const MHFieldValue_t *field, const void *value)
{
    return field->defined ? MHCompareValues(fieldType, field->value, value) : 1;
}

int32_t MHValuesEqual(int32_t fieldType, const void *a, const void *b)
{
    switch (fieldType) {
    case MH_FIELD_TEXT:
    case MH_FIELD_NUMERIC_TEXT:
        return QUORCompareLabels(static_cast<const char *>(a), static_cast<const char *>(b));
    case MH_FIELD_RELATIVE_TIME:
        return MHNumberAt<double>(a) == MHNumberAt<double>(b);
    default:
        // Signed, unsigned and enumeration values share this branch, since equality of 32-bit
        // values does not depend on the sign.
        return MHNumberAt<int32_t>(a) == MHNumberAt<int32_t>(b);
    }
}

int32_t MHFieldEqualsValue(int32_t fieldType, const MHFieldValue_t *field, const void *value)
{
    return field->defined && MHValuesEqual(fieldType, field->value, value);
}

int32_t MHCompareRecords(const MHTableDef_t *definition, const MHRecord_t *a, const MHRecord_t *b)
{
    const int32_t sortField = definition->sortField;
    int32_t order = MHCompareFields(definition->field[sortField].fieldType, a->field[sortField], b->field[sortField]);
    // Ends at the first field that differs. With sort field 4 the fields are tried in the order 4,
    // 0, 1, 2, 3, 5 and so on.
    for (int32_t i = 0; order == 0 && i < definition->nrOfFields; i++) {
        if (i != sortField) {
            order = MHCompareFields(definition->field[i].fieldType, a->field[i], b->field[i]);
        }
    }
    return order;
}
