#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace zuvo::test_support {

// Runs `program`, a copy of zuvo_pipe_request (pipeRequestPath()), with `arguments` and waits
// for its end: the answer it printed without the line end, or what it reported instead. Its
// output goes through `outputFile`.
std::string askThrough(const std::filesystem::path& program,
                       const std::vector<std::string>& arguments,
                       const std::filesystem::path& outputFile);

} // namespace zuvo::test_support
