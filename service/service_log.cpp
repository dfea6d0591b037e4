#include "service/service_log.h"

#include "platform/log_file.h"
#include "platform/log_line.h"
#include "platform/utf.h"

namespace zuvo::service {

ServiceLog::ServiceLog(std::optional<std::filesystem::path> file, std::uintmax_t sizeLimit)
    : file_(std::move(file)), sizeLimit_(sizeLimit) {}

void ServiceLog::writeServiceLog(std::string_view text) {
    if (!file_) {
        return;
    }
    // The time is read under the lock, so lines from the control thread and the loop stay in
    // time order.
    const std::lock_guard guard(lock_);
    std::string line = platform::formatLogLine(platform::localTimeNow(), text);
#ifdef _WIN32
    // The log is a text-mode file on Windows: every line feed is written as CR LF.
    std::string crlf;
    crlf.reserve(line.size() + 8);
    for (const char c : line) {
        if (c == '\n') {
            crlf.push_back('\r');
        }
        crlf.push_back(c);
    }
    line = std::move(crlf);
#endif
    platform::appendToLog(*file_, line, sizeLimit_);
}

void ServiceLog::writeServiceLog(std::u16string_view text) {
    if (file_) {
        writeServiceLog(std::string_view(platform::narrowToLatin1(text)));
    }
}

} // namespace zuvo::service
