/*
 * Holds the preamp's constants, which PreampStage::prepare() combines: the voice number picks a
 * voice row, that row picks a transformer core, and the variant then shifts the voice's clip level
 * and bias and scales its knee.
 */
#pragma once

#include <array>

namespace torvel
{
/** One voice of the preamp. */
struct PreampVoice
{
    const char* name;
    int core;                 // row of coreTable
    // Multiplies the core's saturation, hysteresis and even weights; outputCoreAmount does the
    // same for the output core.
    double inputCoreAmount;
    double bias;
    double saturationDrive;
    double clipLevelDb;
    double clipKnee;
    double outputCoreAmount;
    double shelfDb, shelfHz;
    double bellDb, bellHz;
};

/** One circuit variant, applied on top of the voice. */
struct PreampVariant
{
    const char* name;
    double clipLevelOffsetDb;
    double kneeFactor;
    double biasOffset;
};

/** One transformer core. */
struct CoreKind
{
    const char* name;
    double scale;
    double saturationWeight;
    double hysteresisWeight;
    double evenWeight;
    bool quartic;
};

// Row order is the voice number, and core counts into coreTable from 0, so Ember's 2 means Steel.
inline constexpr std::array<PreampVoice, 3> voiceTable { {
    { "Ember", 2, 1.0, 0.16, 1.25, 8.0, 0.45, 0.8, -0.7, 15000.0, 1.0, 40.0 },
    { "Alloy", 1, 1.0, 0.36, 0.85, 5.0, 0.3, 0.8, 0.4, 10000.0, 0.5, 105.0 },
    { "Prism", 0, 1.0, 0.12, 0.55, 3.0, 0.15, 0.6, 0.2, 14000.0, 0.0, 45.0 },
} };

// Alloy with D clips at 5 - 2 = 3 dB, with a knee of 0.3 * 0.5 = 0.15 and a bias of 0.36 - 0.03 =
// 0.33.
inline constexpr std::array<PreampVariant, 4> variantTable { {
    { "A", 0.0, 1.0, 0.05 },
    { "B", 1.0, 1.3, 0.0 },
    { "C", -0.5, 1.6, 0.1 },
    { "D", -2.0, 0.5, -0.03 },
} };

inline constexpr std::array<CoreKind, 3> coreTable { {
    { "Nickel", 0.15, 0.17277, 0.02836, 0.0, true },
    { "Iron", 0.35, 1.24486, 0.1182, 0.02222, false },
    { "Steel", 0.3, 2.03451, 0.19, 0.06203, false },
} };
} // namespace torvel
