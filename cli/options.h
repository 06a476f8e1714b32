// Command-line parsing for tamblix-convert, apart from all input and output
// so that it can be tested on its own.
#pragma once

#include "conversion.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tamblix::cli {

enum class Action {
    Convert,
    ShowHelp,
    ShowVersion,
    UsageError,
};

enum class Format {
    Text,  // the converted formulas, a blank line between them
    Jsonl, // one JSON object a line for each formula
};

// What each formula of a document is written as.
enum class Target {
    Latex,  // cleaned and wrapped as MODE says
    Mathml, // one <math> element, display="block" for a display formula
};

struct Options {
    Action action = Action::Convert;
    WrapMode mode = WrapMode::wmEquation;
    Format format = Format::Text;
    Target to = Target::Latex;
    // In the order given; nullopt is standard input. Never empty for Convert:
    // no FILE at all means standard input.
    std::vector<std::optional<std::string>> files;
    // --office-math=OUT.docx: the one FILE written back to OUT with Word's own
    // equations in place of its MathType objects, instead of converting.
    std::optional<std::string> office_math;
    std::string error; // for UsageError: one line naming the culprit
};

// Reads the arguments that follow the program name. "--wrap=MODE" (or
// "--wrap MODE"), "--to=NOTATION" and "--format=FORMAT" may come more than once, the last one
// counts; "--help" and "--version" win over whatever follows them; "--" ends
// the options; "-" is standard input, which may be named once. Never throws
// but std::bad_alloc.
Options ParseOptions(std::span<const std::string_view> args);

// "usage: tamblix-convert [--wrap=MODE] [--to=latex|mathml] [--format=text|jsonl] [FILE...]"
// and the --office-math form on a second line, without a final line break.
std::string_view UsageLine();

// What --help prints, ending in a line break.
std::string HelpText();

} // namespace tamblix::cli
