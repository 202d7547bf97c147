/* The amateur band plan. The band id doubles as the band code of the metadata. */
#include "band_plan.h"

namespace {

// BANDS, NAMES and ADIF_NAMES each hold one entry per band. bandAdifName indexes ADIF_NAMES by id
// minus one, so that table must stay in id order 1 to 29.
const int BAND_COUNT = 29;

// Each row holds the id, then the default frequency, low edge and high edge in hertz. Every
// default lies between its own edges, and each band's high edge is below the next band's low edge.
// From id 20 on, the values exceed 2^31, which the 64-bit fields hold.
const BandInfo BANDS[BAND_COUNT] = {
    {1, 136000LL, 135700LL, 137800LL},
    {2, 475000LL, 472000LL, 479000LL},
    {3, 1851000LL, 1810000LL, 2000000LL},
    {4, 3570000LL, 3500000LL, 3800000LL},
    {5, 5357000LL, 5351500LL, 5366500LL},
    {6, 7070000LL, 7000000LL, 7200000LL},
    {7, 10120000LL, 10100000LL, 10150000LL},
    {8, 14340000LL, 14000000LL, 14350000LL},
    {9, 18100000LL, 18068000LL, 18168000LL},
    {10, 21200000LL, 21000000LL, 21450000LL},
    {11, 24900000LL, 24890000LL, 24990000LL},
    {12, 28100000LL, 28000000LL, 29700000LL},
    {13, 50100000LL, 50000000LL, 54000000LL},
    {14, 70200000LL, 70000000LL, 70500000LL},
    {15, 145500000LL, 144000000LL, 148000000LL},
    {16, 223500000LL, 222000000LL, 225000000LL},
    {17, 432200000LL, 430000000LL, 440000000LL},
    {18, 915000000LL, 902000000LL, 928000000LL},
    {19, 1296000000LL, 1240000000LL, 1300000000LL},
    {20, 2320000000LL, 2300000000LL, 2450000000LL},
    {21, 3400000000LL, 3300000000LL, 3500000000LL},
    {22, 5760000000LL, 5650000000LL, 5925000000LL},
    {23, 10368000000LL, 10000000000LL, 10500000000LL},
    {24, 24192000000LL, 24000000000LL, 24250000000LL},
    {25, 47088000000LL, 47000000000LL, 47200000000LL},
    {26, 76000000000LL, 75000000000LL, 81000000000LL},
    {27, 122250000000LL, 119980000000LL, 123000000000LL},
    {28, 140000000000LL, 134000000000LL, 149000000000LL},
    {29, 245000000000LL, 241000000000LL, 250000000000LL},
};

const BandName NAMES[BAND_COUNT] = {
    {"2200m", 1}, {"630m", 2},  {"160m", 3},   {"80m", 4},   {"60m", 5},   {"40m", 6},
    {"30m", 7},   {"20m", 8},   {"17m", 9},    {"15m", 10},  {"12m", 11},  {"10m", 12},
    {"6m", 13},   {"4m", 14},   {"2m", 15},    {"1.25m", 16}, {"70cm", 17}, {"33cm", 18},
    {"23cm", 19}, {"13cm", 20}, {"9cm", 21},   {"6cm", 22},  {"3cm", 23},  {"1.2cm", 24},
    {"6mm", 25},  {"4mm", 26},  {"2.5mm", 27}, {"2mm", 28},  {"1mm", 29},
};

const char *const ADIF_NAMES[BAND_COUNT] = {
    "2200M", "630M", "160M", "80M",   "60M",   "40M", "30M",  "20M",  "17M",  "15M",
    "12M",   "10M",  "6M",   "4M",    "2M",    "1.25M", "70CM", "33CM", "23CM", "13CM",
    "9CM",   "6CM",  "3CM",  "1.2CM", "6MM",   "4MM", "2.5MM", "2MM", "1MM",
};

const int FIRST_HF_BAND = 3;  // 160 m
const int LAST_HF_BAND = 12;  // 10 m

// Linear search over the 29 rows; an id not in the table, such as 0 or 30, gives nullptr.
const BandInfo *bandById(int bandId)
{
    for (const BandInfo &band : BANDS) {
        if (band.id == bandId)
            return &band;
    }
    return nullptr;
}

} // namespace

const BandInfo *bandTable()
{
    return BANDS;
}

int bandTableSize()
{
    return BAND_COUNT;
}

const BandName *bandNameTable()
{
    return NAMES;
}

int bandNameTableSize()
{
    return BAND_COUNT;
}

// Since the bands do not overlap, at most one matches. For example, 14074000 Hz lies in
// 14000000..14350000 and gives 8, while 14400000 Hz lies between two bands and gives 0.
int bandForFrequency(qint64 frequencyHz)
{
    for (const BandInfo &band : BANDS) {
        if (band.lowHz <= frequencyHz && frequencyHz <= band.highHz)
            return band.id;
    }
    return 0;
}

qint64 defaultFrequencyForBand(int bandId)
{
    const BandInfo *band = bandById(bandId);
    // An unknown id gives 0, matching the 0 of bandForFrequency for "no band". Because each
    // default lies inside its own band, bandForFrequency(defaultFrequencyForBand(id)) returns the
    // same id.
    return band ? band->defaultHz : 0;
}

QString bandAdifName(int bandId)
{
    // Ids run from 1 to 29 with no gaps, so id minus one is the array index. Id 1 gives "2200M"; 0
    // or anything above 29 gives an empty string.
    if (bandId < 1 || bandId > BAND_COUNT)
        return QString();
    return QString::fromLatin1(ADIF_NAMES[bandId - 1]);
}

bool isHfBand(int bandId)
{
    // Inclusive range 3 to 12; the neighbours 2 (630m) and 13 (6m) are not HF.
    return bandId >= FIRST_HF_BAND && bandId <= LAST_HF_BAND;
}
