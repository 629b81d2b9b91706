#pragma once

#include <array>
#include <vector>

namespace torvel
{
/** One parameter of a factory preset, in the parameter's own units (decibels,
    percent, hertz, a choice index, or 0 and 1 for switches). */
struct PresetValue
{
    const char* id;
    double value;
};

/** A factory preset: the parameters it names; every other one takes its default. */
struct FactoryPreset
{
    const char* name;
    const char* group;
    const char* note;
    std::vector<PresetValue> values;
};

constexpr int numFactoryPresets = 25;

/** The factory presets in program order: program i is preset i. */
extern const std::array<FactoryPreset, numFactoryPresets> factoryPresets;

/** The ids no factory preset names and no preset load ever changes. */
extern const std::array<const char*, 7> presetExcludedIds;
} // namespace torvel
