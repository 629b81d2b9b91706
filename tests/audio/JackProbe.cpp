// Plays a known signal into a JACK client's two inputs and records its two
// outputs, then prints what it measured as one JSON object on standard output.
//
// The player and the recorder are two clients of their own, so the graph runs
// player -> program -> recorder in one cycle with no feedback loop: a sample
// played at frame t and delayed d samples by the program is recorded at frame
// t + d. The time from the end of the player's callback to the start of the
// recorder's is an upper bound on the program's callback in that cycle.
//
// Usage: torvel_jack_probe --server NAME [--client TORVEL] [--signal tone|noise]
//                          [--settle SECONDS] [--record SECONDS] [--find-delay MAX]
// --settle: play this long before recording; --record 0 only plays;
// --find-delay: with noise, the delay from input to output (up to MAX frames).
#include "ProbeAnalysis.h"
#include "WakeUpMonitor.h"

#include <jack/jack.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace
{
using namespace torvel::probe;

struct Options
{
    std::string server;
    std::string client = "TORVEL";
    SignalKind signal = SignalKind::tone;
    double settleSeconds = 1.0;
    double recordSeconds = 20.0;
    int findDelayUpTo = -1;
};

struct SourceStamp
{
    std::atomic<std::uint32_t> frame { 0xffffffffu };
    std::atomic<jack_time_t> endMicros { 0 };
};

struct Probe
{
    Options options;
    jack_client_t* source = nullptr;
    jack_client_t* sink = nullptr;
    std::array<jack_port_t*, 2> sourcePorts {};
    std::array<jack_port_t*, 2> sinkPorts {};
    std::uint32_t sampleRate = 0;
    std::uint32_t period = 0;

    std::array<SourceStamp, 256> stamps;

    std::atomic<bool> recording { false };
    std::atomic<bool> recordingDone { false };
    std::atomic<int> xruns { 0 };
    std::atomic<int> gaps { 0 };
    Recording recorded;
    std::size_t recordCapacity = 0;
    std::size_t recordedFrames = 0;
    std::uint32_t nextFrame = 0;
    std::vector<double> callbackMicros;
    std::size_t callbackCount = 0;
};

std::size_t slotOf (const Probe& probe, jack_nframes_t frame)
{
    return (frame / std::max<std::uint32_t> (probe.period, 1u)) % probe.stamps.size();
}

int playCallback (jack_nframes_t numFrames, void* argument)
{
    auto& probe = *static_cast<Probe*> (argument);
    const auto firstFrame = jack_last_frame_time (probe.source);

    for (int channel = 0; channel < 2; ++channel)
    {
        auto* out = static_cast<float*> (jack_port_get_buffer (probe.sourcePorts[static_cast<std::size_t> (channel)], numFrames));

        for (jack_nframes_t i = 0; i < numFrames; ++i)
            out[i] = signalSample (probe.options.signal, channel, firstFrame + i, probe.sampleRate);
    }

    auto& stamp = probe.stamps[slotOf (probe, firstFrame)];
    stamp.endMicros.store (jack_get_time(), std::memory_order_relaxed);
    stamp.frame.store (firstFrame, std::memory_order_release);
    return 0;
}

int recordCallback (jack_nframes_t numFrames, void* argument)
{
    const auto startMicros = jack_get_time();
    auto& probe = *static_cast<Probe*> (argument);
    const auto firstFrame = jack_last_frame_time (probe.sink);

    if (! probe.recording.load (std::memory_order_acquire) || probe.recordingDone.load (std::memory_order_relaxed))
        return 0;

    // A cycle that does not follow on from the one before (the recorder was
    // skipped, or ran so late that it read the next cycle's frame time)
    // breaks the line-up of recorded and played frames.
    if (probe.recordedFrames > 0 && firstFrame != probe.nextFrame)
        probe.gaps.fetch_add (1, std::memory_order_relaxed);

    probe.nextFrame = firstFrame + numFrames;

    if (numFrames != probe.period)
        return 0; // the server changed its period: such a cycle is not recorded

    probe.recorded.cycleFrames.push_back (firstFrame); // reserved: no allocation

    const auto count = std::min<std::size_t> (numFrames, probe.recordCapacity - probe.recordedFrames);

    for (std::size_t channel = 0; channel < 2; ++channel)
    {
        const auto* in = static_cast<const float*> (jack_port_get_buffer (probe.sinkPorts[channel], numFrames));
        std::copy (in, in + count, probe.recorded.channels[channel].begin() + static_cast<std::ptrdiff_t> (probe.recordedFrames));
    }

    const auto& stamp = probe.stamps[slotOf (probe, firstFrame)];

    // A callback that runs late reads the next cycle's frame time; such a
    // cycle cannot be timed, and shows as a start before the player's end.
    if (stamp.frame.load (std::memory_order_acquire) == firstFrame && probe.callbackCount < probe.callbackMicros.size())
    {
        const auto playerEnd = stamp.endMicros.load (std::memory_order_relaxed);

        if (startMicros >= playerEnd)
            probe.callbackMicros[probe.callbackCount++] = static_cast<double> (startMicros - playerEnd);
    }

    probe.recordedFrames += count;

    if (probe.recordedFrames == probe.recordCapacity)
        probe.recordingDone.store (true, std::memory_order_release);

    return 0;
}

int xrunCallback (void* argument)
{
    auto& probe = *static_cast<Probe*> (argument);

    if (probe.recording.load (std::memory_order_relaxed) && ! probe.recordingDone.load (std::memory_order_relaxed))
        probe.xruns.fetch_add (1, std::memory_order_relaxed);

    return 0;
}

// Set once the probe's clients are active: a failure from then on closes them
// before the process exits, so that no callback runs on memory the exit frees.
Probe* activeProbe = nullptr;

void closeClients (Probe& probe)
{
    jack_deactivate (probe.source);
    jack_deactivate (probe.sink);
    jack_client_close (probe.source);
    jack_client_close (probe.sink);
}

// Seconds of waiting for the server, stretched by TORVEL_TIME_SCALE (a whole
// number that sanitizer build trees set, as their programs run several times
// slower); at least the time given.
double scaledSeconds (double seconds)
{
    const char* text = std::getenv ("TORVEL_TIME_SCALE");
    return seconds * std::max (1, text != nullptr ? std::atoi (text) : 1);
}

double monotonicSeconds()
{
    timespec now {};
    ::clock_gettime (CLOCK_MONOTONIC, &now);
    return static_cast<double> (now.tv_sec) + static_cast<double> (now.tv_nsec) * 1e-9;
}

[[noreturn]] void fail (const std::string& message)
{
    std::fprintf (stderr, "jack probe: %s\n", message.c_str());

    if (activeProbe != nullptr)
        closeClients (*activeProbe);

    std::exit (1);
}

Options parseOptions (int argc, char** argv)
{
    Options options;

    for (int i = 1; i < argc; ++i)
    {
        const std::string name = argv[i];

        if (i + 1 >= argc)
            fail ("no value for " + name);

        const std::string value = argv[++i];

        if (name == "--server")
            options.server = value;
        else if (name == "--client")
            options.client = value;
        else if (name == "--signal" && (value == "tone" || value == "noise"))
            options.signal = value == "tone" ? SignalKind::tone : SignalKind::noise;
        else if (name == "--settle")
            options.settleSeconds = std::atof (value.c_str());
        else if (name == "--record")
            options.recordSeconds = std::atof (value.c_str());
        else if (name == "--find-delay")
            options.findDelayUpTo = std::atoi (value.c_str());
        else
            fail ("unknown option " + name + " " + value);
    }

    if (options.server.empty() || options.settleSeconds < 0.0 || options.recordSeconds < 0.0)
        fail ("usage: torvel_jack_probe --server NAME [--client NAME] [--signal tone|noise] "
              "[--settle S] [--record S] [--find-delay MAX]");

    return options;
}

jack_client_t* openClient (const Options& options, const char* name)
{
    jack_status_t status {};
    auto* client = jack_client_open (name, static_cast<jack_options_t> (JackNoStartServer | JackServerName),
                                     &status, options.server.c_str());

    if (client == nullptr)
        fail ("cannot reach the JACK server \"" + options.server + "\"");

    return client;
}

void waitForPorts (const Probe& probe)
{
    for (int attempt = 0; attempt < 300; ++attempt)
    {
        bool all = true;

        for (const auto* suffix : { ":in_1", ":in_2", ":out_1", ":out_2" })
            all = all && jack_port_by_name (probe.source, (probe.options.client + suffix).c_str()) != nullptr;

        if (all)
            return;

        std::this_thread::sleep_for (std::chrono::milliseconds (100));
    }

    fail ("the client \"" + probe.options.client + "\" has no ports in_1, in_2, out_1, out_2");
}

// Our signal becomes the program's only input: connected first, then every
// other feed removed, so the input port never goes unconnected in between.
void connectAround (Probe& probe)
{
    for (std::size_t channel = 0; channel < 2; ++channel)
    {
        const auto number = std::to_string (channel + 1);
        const auto programIn = probe.options.client + ":in_" + number;
        const auto programOut = probe.options.client + ":out_" + number;
        const char* ourOut = jack_port_name (probe.sourcePorts[channel]);

        if (jack_connect (probe.source, ourOut, programIn.c_str()) != 0
            || jack_connect (probe.sink, programOut.c_str(), jack_port_name (probe.sinkPorts[channel])) != 0)
            fail ("cannot connect to " + probe.options.client);

        if (auto** feeds = jack_port_get_all_connections (probe.source, jack_port_by_name (probe.source, programIn.c_str())))
        {
            for (auto** feed = feeds; *feed != nullptr; ++feed)
                if (std::strcmp (*feed, ourOut) != 0)
                    jack_disconnect (probe.source, *feed, programIn.c_str());

            jack_free (feeds);
        }
    }
}

void registerPorts (Probe& probe)
{
    for (std::size_t channel = 0; channel < 2; ++channel)
    {
        const auto number = std::to_string (channel + 1);
        probe.sourcePorts[channel] = jack_port_register (probe.source, ("out_" + number).c_str(), JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
        probe.sinkPorts[channel] = jack_port_register (probe.sink, ("in_" + number).c_str(), JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);

        if (probe.sourcePorts[channel] == nullptr || probe.sinkPorts[channel] == nullptr)
            fail ("cannot register the probe's ports");
    }
}

void printReport (const Probe& probe, const WakeUpMonitor& machine, double recordStart, double recordEnd, float dspLoad)
{
    const auto periodMicros = 1e6 * probe.period / probe.sampleRate;
    const auto blockFrames = static_cast<std::size_t> (probe.sampleRate / 50);
    const auto share = shareOfPeriod ({ probe.callbackMicros.begin(), probe.callbackMicros.begin() + static_cast<std::ptrdiff_t> (probe.callbackCount) },
                                      periodMicros);

    std::printf ("{\"rate\": %u, \"period\": %u, \"recordStart\": %.6f, \"recordEnd\": %.6f, \"frames\": %zu, "
                 "\"xruns\": %d, \"gaps\": %d, \"outputLevelDb\": [%.4f, %.4f], "
                 "\"callbackShare\": {\"mean\": %.4f, \"p99\": %.4f, \"max\": %.4f, \"cycles\": %zu}, \"dspLoad\": %.2f",
                 probe.sampleRate, probe.period, recordStart, recordEnd, probe.recordedFrames,
                 probe.xruns.load(), probe.gaps.load(),
                 medianBlockPeakDb (probe.recorded.channels[0], blockFrames), medianBlockPeakDb (probe.recorded.channels[1], blockFrames),
                 share.mean, share.p99, share.max, probe.callbackCount, static_cast<double> (dspLoad));

    std::printf (", \"machine\": {\"realtime\": %s, \"maxLatenessMicros\": %.1f, \"lateWakeUps\": %d}",
                 machine.wasRealtime() ? "true" : "false", machine.maxLatenessMicroseconds(), machine.lateWakeUps());

    if (probe.options.findDelayUpTo >= 0)
    {
        if (const auto match = findDelay (probe.recorded, probe.options.signal, probe.options.findDelayUpTo))
            std::printf (", \"delay\": %d, \"delayMatched\": %.6f", match->delay, match->matched);
        else
            std::printf (", \"delay\": null, \"delayMatched\": 0");
    }

    std::printf ("}\n");
}
} // namespace

int main (int argc, char** argv)
{
    static Probe probe;
    probe.options = parseOptions (argc, argv);
    // Named after our process: JACK's client sockets share one folder across every
    // server on the machine, so probes of tests running side by side must not share names.
    const auto pid = std::to_string (getpid());
    probe.source = openClient (probe.options, ("torvel-probe-source-" + pid).c_str());
    probe.sink = openClient (probe.options, ("torvel-probe-sink-" + pid).c_str());
    probe.sampleRate = jack_get_sample_rate (probe.sink);
    probe.period = jack_get_buffer_size (probe.sink);
    registerPorts (probe);

    probe.recordCapacity = static_cast<std::size_t> (probe.options.recordSeconds * probe.sampleRate);
    probe.recorded.sampleRate = probe.sampleRate;
    probe.recorded.cycleLength = probe.period;
    probe.recorded.cycleFrames.reserve (probe.recordCapacity / std::max<std::uint32_t> (probe.period, 1u) + 2);

    for (auto& channel : probe.recorded.channels)
        channel.assign (probe.recordCapacity, 0.0f);

    probe.callbackMicros.assign (probe.recordCapacity / std::max<std::uint32_t> (probe.period, 1u) + 16, 0.0);

    jack_set_process_callback (probe.source, playCallback, &probe);
    jack_set_process_callback (probe.sink, recordCallback, &probe);
    jack_set_xrun_callback (probe.sink, xrunCallback, &probe);

    if (jack_activate (probe.source) != 0 || jack_activate (probe.sink) != 0)
        fail ("cannot activate the probe's clients");

    activeProbe = &probe;

    waitForPorts (probe);
    connectAround (probe);
    std::this_thread::sleep_for (std::chrono::duration<double> (probe.options.settleSeconds));

    // The monitor wakes at the JACK server's own real-time priority and
    // counts wake-ups later than half a millisecond: a machine that keeps
    // real time wakes such a thread well within that.
    WakeUpMonitor machine (500.0);
    machine.start (10);
    const auto recordStart = monotonicSeconds();
    probe.recording.store (probe.recordCapacity > 0, std::memory_order_release);
    // The recorder runs after the program in each cycle, so a program slowed
    // by a sanitizer stretches the recording itself, not just its start.
    const auto deadline = recordStart + scaledSeconds (probe.options.recordSeconds + 10.0);

    while (probe.recordCapacity > 0 && ! probe.recordingDone.load (std::memory_order_acquire))
    {
        if (monotonicSeconds() > deadline)
            fail ("the recording did not finish in time: the server stopped running cycles, or ran them too slowly");

        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    }

    const auto recordEnd = monotonicSeconds();
    machine.stop();
    const auto dspLoad = jack_cpu_load (probe.sink);
    activeProbe = nullptr;
    closeClients (probe);

    printReport (probe, machine, recordStart, recordEnd, dspLoad);
    return 0;
}
