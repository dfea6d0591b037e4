/*
 * Turns the dev backend's arguments into a CommandLine. A table maps each option name to a handler
 * that checks its value and stores it in the config or the seed options, and a loop walks argv
 * feeding that table. A bad value, an unknown option or a missing requirement throws
 * CommandLineError with a message naming the option. After the loop, --listen and --db must have
 * been given, and account options only count together with --seed.
 */
#include "command_line.h"

#include "domain/account_rules.h"
#include "http/url_origin.h"

#include <charconv>
#include <functional>
#include <map>

namespace zuvo::devbackend {
namespace {

// Seven days in minutes, 10080: the largest --token-minutes accepted.
constexpr int kMaxTokenMinutes = 7 * 24 * 60;

int parseNumber(const std::string& text, int minimum, int maximum, const std::string& what) {
    int value = 0;
    // from_chars takes no leading spaces or '+' and stops at the first non-digit, so "80x" leaves
    // end short of the text and is refused like an empty or out-of-range value.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc{} || end != text.data() + text.size() || value < minimum ||
        value > maximum) {
        throw CommandLineError(what + " must be a number from " + std::to_string(minimum) + " to " +
                               std::to_string(maximum) + ", not \"" + text + "\"");
    }
    return value;
}

std::string email(const std::string& option, const std::string& value) {
    if (!looksLikeEmail(value))
        throw CommandLineError(option + " needs an e-mail address, not \"" + value + "\"");
    return value;
}

std::string password(const std::string& option, const std::string& value) {
    if (const auto problem = passwordProblem(value))
        throw CommandLineError(option + ": " + *problem);
    return value;
}

// "scheme://host[:port]", nothing after it but an optional "/".
std::string returnOrigin(const std::string& value) {
    const auto origin = httpOrigin(value);
    const size_t authority = value.find("://");
    const size_t path =
        authority == std::string::npos ? std::string::npos : value.find('/', authority + 3);
    const bool onlyOrigin = path == std::string::npos
                                ? value.find_first_of("?#") == std::string::npos
                                : path == value.size() - 1;
    if (!origin || !onlyOrigin) {
        throw CommandLineError(
            "--return-origin needs an origin such as https://zuvo.example, not \"" + value + "\"");
    }
    // Stores what httpOrigin produced rather than the text as typed.
    return *origin;
}

} // namespace

ListenAddress parseListenAddress(const std::string& text) {
    // The last colon splits host from port, so "[::1]:8080" gives host "::1" once the brackets are
    // dropped and port 8080; ":8080" is refused because its host would be empty.
    const size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0)
        throw CommandLineError("expected HOST:PORT, not \"" + text + "\"");
    std::string host = text.substr(0, colon);
    if (host.size() > 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    return ListenAddress{host, parseNumber(text.substr(colon + 1), 0, 65535, "the port")};
}

CommandLine parseCommandLine(int argc, const char* const* argv) {
    CommandLine line;
    bool haveListen = false;
    bool haveDatabase = false;
    bool seedOptionGiven = false;
    const std::map<std::string, std::function<void(const std::string&)>> options{
        {"--listen",
         [&](const std::string& v) {
             // The flag is set only after parseListenAddress returned, so a bad address throws
             // with haveListen unchanged.
             line.config.listen = parseListenAddress(v), haveListen = true;
         }},
        {"--db",
         [&](const std::string& v) {
             // An empty --db value is stored but still counts as missing.
             line.config.databaseFile = v, haveDatabase = !v.empty();
         }},
        {"--probe-listen",
         [&](const std::string& v) {
             line.config.probeListen = parseListenAddress(v);
         }},
        {"--return-origin",
         [&](const std::string& v) {
             line.config.returnOrigins.push_back(returnOrigin(v));
         }},
        {"--token-minutes",
         [&](const std::string& v) {
             line.config.tokenMinutes = parseNumber(v, 1, kMaxTokenMinutes, "--token-minutes");
         }},
        {"--admin-email",
         [&](const std::string& v) {
             line.seedOptions.adminEmail = email("--admin-email", v);
         }},
        {"--admin-password",
         [&](const std::string& v) {
             line.seedOptions.adminPassword = password("--admin-password", v);
         }},
        {"--user-email",
         [&](const std::string& v) {
             line.seedOptions.userEmail = email("--user-email", v);
         }},
        {"--user-password",
         [&](const std::string& v) {
             line.seedOptions.userPassword = password("--user-password", v);
         }},
        {"--access-code",
         [&](const std::string& v) {
             line.seedOptions.accessCode = normalizedAccessCode(v);
             if (!line.seedOptions.accessCode) {
                 throw CommandLineError(
                     "--access-code needs 4 to 64 letters, digits, dashes or underscores");
             }
         }},
    };

    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        // Returns at once, before the required-option checks, so "--help" alone is accepted and
        // later arguments are not examined.
        if (argument == "--help" || argument == "-h") {
            line.help = true;
            return line;
        }
        // Matched before the '=' split, so "--seed=1" is cut to "--seed", which the table lacks,
        // and is rejected as an unknown option.
        if (argument == "--seed") {
            line.seed = true;
            continue;
        }
        std::string value;
        bool inlineValue = false;
        if (const size_t equals = argument.find('=');
            argument.starts_with("--") && equals != std::string::npos) {
            value = argument.substr(equals + 1);
            argument.resize(equals);
            inlineValue = true;
        }
        const auto option = options.find(argument);
        if (option == options.end())
            throw CommandLineError("unknown option \"" + argument + "\"");
        // Without '=', the next argument is the value whatever it looks like, so "--db --seed"
        // names a database file "--seed".
        if (!inlineValue) {
            if (i + 1 >= argc)
                throw CommandLineError(argument + " needs a value");
            value = argv[++i];
        }
        // A repeated option overwrites the earlier value, except --return-origin, whose handler
        // appends.
        option->second(value);
        // Noted only after the handler accepted the value; every --admin-, --user- and
        // --access-code option counts.
        seedOptionGiven = seedOptionGiven || argument.starts_with("--admin-") ||
                          argument.starts_with("--user-") || argument == "--access-code";
    }
    if (!haveListen)
        throw CommandLineError("--listen HOST:PORT is required");
    if (!haveDatabase)
        throw CommandLineError("--db FILE is required");
    // Checked after the whole loop, so --seed may come before or after the account options.
    if (seedOptionGiven && !line.seed)
        throw CommandLineError("account options only apply together with --seed");
    // Applies only when an admin e-mail was given; as the two are compared as optionals, an unset
    // user e-mail never matches it.
    if (line.seedOptions.adminEmail && line.seedOptions.adminEmail == line.seedOptions.userEmail) {
        throw CommandLineError("--admin-email and --user-email must differ");
    }
    return line;
}

std::string usageText() {
    return "usage: dev-backend --listen HOST:PORT --db FILE [--seed] [--admin-email E] "
           "[--admin-password P]\n"
           "                   [--user-email E] [--user-password P] [--access-code C] "
           "[--token-minutes N]\n"
           "                   [--probe-listen HOST:PORT] [--return-origin ORIGIN]...\n"
           "The reference backend of Zuvo VPN. Port 0 picks a free port; the first line of "
           "standard output is\n"
           "the base URL. --seed fills an empty database with demo accounts, plans and servers.\n"
           "A checkout returns the browser to this backend's own address or to a "
           "--return-origin.\n";
}

} // namespace zuvo::devbackend
