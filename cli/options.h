// Command-line parsing for tamblix-convert, apart from all input and output
// so that it can be tested on its own.
#pragma once

#include "conversion.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tamblix::cli {

enum class Action {
    Convert,
    ShowHelp,
    ShowVersion,
    UsageError,
};

struct Options {
    Action action = Action::Convert;
    WrapMode mode = WrapMode::wmEquation;
    std::optional<std::string> file; // absent: standard input
    std::string error;               // for UsageError: one line naming the culprit
};

// Reads the arguments that follow the program name. "--wrap=MODE" (or
// "--wrap MODE") may come more than once, the last one counts; "--help" and
// "--version" win over whatever follows them; "--" ends the options; "-" is
// standard input. Never throws but std::bad_alloc.
Options ParseOptions(std::span<const std::string_view> args);

// "usage: tamblix-convert [--wrap=MODE] [FILE]", without a line break.
std::string_view UsageLine();

// What --help prints, ending in a line break.
std::string HelpText();

} // namespace tamblix::cli
