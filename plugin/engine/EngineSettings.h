#pragma once

namespace torvel
{
/** Every parameter value in the units the engine works in, captured once per
    processed block. A plain record: copied by value, no behaviour. */
struct EngineSettings
{
    double input = 0.0;            // dB
    double trim = 0.0;             // dB
    double blend = 1.0;            // fraction 0..1
    bool gainMatch = true;
    bool bypass = false;
    bool shelf = false;
    bool smooth = false;
    bool latencyLock = false;
    int voice = 0;                 // 0..2
    int circuit[3] = { 0, 0, 0 };  // 0..3 each, indexed by voice
    double heat = 0.15;            // fractions 0..1 from here to spread
    double body = 0.0;
    double foundation = 0.0;
    double silk = 0.0;
    double halo = 0.0;
    double bond = 0.0;
    double spread = 0.0;
    int routeBody = 0;             // 0 stereo, 1 mid, 2 side
    int routeFoundation = 0;       // 0 stereo, 1 mid
    int routeSilk = 0;
    int routeHalo = 0;
    bool highBand = true;
    int chain[7] = { 0, 1, 2, 3, 4, 5, 6 };                        // stage id per slot, slot 0 first
    bool stageOn[7] = { true, true, true, true, true, true, true }; // indexed by stage id
    int factor = 4;                // requested oversampling: 1, 2, 4 or 8
    bool linearPhase = false;
    bool adda = false;
    double addaInput = 0.0;        // dB
    bool addaCapture = true;
    double addaDrive = 0.35;       // fraction
    int addaMode = 0;              // 0 LITE, 1 FULL
    int addaSat = 0;               // 0..2
    bool widthOn = false;
    double width = 1.0;            // 0..2
    bool monoOn = false;
    double monoHz = 120.0;
    double ceiling = -0.1;         // dB true peak
    bool truePeak = true;          // false: LOW LATENCY limiter
    int bits = 32;                 // 16, 24 or 32
    int dither = 0;                // 0..3
    bool slamOn = true;
    int elopThr = 2;               // 0..11
    int elopMode = 1;              // 0..4
    int sideChain = 0;             // 0..2
    double slamOutput = 0.0;       // dB
    int fetThr = 8;                // 0..11
    int fetMode = 1;               // 0..4
    int fetAttack = 1;             // 0..2
    int fetRelease = 6;            // 0..10
    bool link = true;              // STEREO
};
} // namespace torvel
