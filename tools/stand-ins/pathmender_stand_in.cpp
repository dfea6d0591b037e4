// Stand-in for the route helper: records its arguments and exits 0, or as the control file
// says (per verb: "start.exit=2", or for both: "exit=2", "sleep_ms=500").
#include "stand_in.h"

int main(int argc, char** argv) {
    using namespace zuvo::standin;
    const StandIn standIn("pathmender", argc, argv);
    standIn.recordCall();
    const std::string verb = standIn.arguments().empty() ? std::string() : standIn.arguments()[0];
    if (const auto delay = standIn.numberSetting("sleep_ms", verb)) {
        sleepMilliseconds(*delay);
    }
    return standIn.numberSetting("exit", verb).value_or(0);
}
