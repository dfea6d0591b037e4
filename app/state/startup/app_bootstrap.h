#pragma once

#include <QCoroTask>
#include <QString>
#include <exception>

class SharedState;

// The start-up work that runs beside the first views: the stored theme and language, the
// saved VPN state, and the local notifications once more. A failing stage is written to the
// file logger and the next one still runs; nothing fails towards the caller.
class AppBootstrap {
public:
    // Ends quietly once the shared state is gone.
    static QCoro::Task<> bootstrap(SharedState& state);

private:
    // "BOOTSTRAP <stage> ERROR: <failure>" and where it was caught, to the file logger; a
    // failure to build or write the line is swallowed.
    static void _logBootstrapFailure(std::exception_ptr error, const QString& stage) noexcept;
};
