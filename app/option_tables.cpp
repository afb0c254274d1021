/*
 * Holds the two fixed option tables and the range-checked lookup that turns a multisample index
 * into its sub-frame count.
 */
#include "app/option_tables.h"

const OPTIONITEM g_aDofTypeOption[DOFTYPE_COUNT] = {
    {"Disable", 0},
    {"4-blade Iris (81 taps)", 2},
    {"5-blade Iris (16 taps)", 3},
    {"6-blade Iris (37 taps)", 4},
    {"6-blade Iris (141 taps)", 5},
};

const OPTIONITEM g_aMultisampleOption[MULTISAMPLE_COUNT] = {
    {"None", 1},           {"2x Multisample", 2}, {"3x Multisample", 3},   {"4x Multisample", 4},
    {"6x Multisample", 6}, {"8x Multisample", 8}, {"12x Multisample", 12}, {"16x Multisample", 16},
};

int GetMultisampleCount(int nMultisample) {
    // An index is not a count: index 4 yields 6, while index 8 is past the end and yields 1.
    if (nMultisample < 0 || nMultisample >= MULTISAMPLE_COUNT) return 1;
    return g_aMultisampleOption[nMultisample].nValue;
}
