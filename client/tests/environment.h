#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace zuvo::client {

// Sets (or, with nullopt, removes) a variable of this process's environment.
inline void setEnvironment(const char* name, const std::optional<std::string>& value) {
#ifdef _WIN32
    _putenv_s(name, value ? value->c_str() : "");
#else
    if (value) {
        setenv(name, value->c_str(), 1);
    } else {
        unsetenv(name);
    }
#endif
}

} // namespace zuvo::client
