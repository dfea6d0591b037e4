#pragma once

#include <chrono>

// Every wait, period, time-out and count of the connection state holder, its internet checks
// and its watchdog, with the product's values. Tests and benchmarks shorten them.
struct VpnTiming {
    using ms = std::chrono::milliseconds;

    // Connect: is the engine running yet, and does the tunnel carry traffic.
    int runningChecks = 25;
    ms runningCheckPause{1000};
    int tunnelChecks = 8;
    ms tunnelCheckPause{2000}; // before each tunnel check
    // Lets a busy state reach the screen before the work that follows it.
    ms frame{16};
    ms connectingPause{100};

    ms clockPeriod{1000};

    // Watchdog.
    ms watchdogPeriod{3000};
    ms connectivityChangePause{700};
    ms startGrace{20000};
    int tunnelFailuresBeforeStop = 3;
    int physicalLossesBeforeStop = 2;
    int reconnectAttempts = 5;
    ms reconnectPause{3000};

    // Internet checks.
    ms adapterQueryLimit{4000};
    ms dnsLimit{3000};
    // Connection and request: the probe client's connection time-out and the request's own
    // cover the same span, until the request has been sent.
    ms probeOpenLimit{3000};
    ms probeResponseLimit{3000};
    ms probeBodyLimit{3000};

    // Server latency.
    ms tcpProbeLimit{2000};
};
