#pragma once

#include <chrono>

// How the subscription screen waits for a payment made in the browser. Tests shorten it.
struct CheckoutTiming {
    // One check of the account each period while a checkout is open.
    std::chrono::milliseconds pollPeriod{3000};
    // Checks per checkout before the screen stops waiting (about five minutes).
    int maxChecks = 100;
};
