#include "options.h"

#include <array>
#include <utility>

namespace tamblix::cli {
namespace {

struct ModeName {
    std::string_view name;
    WrapMode mode;
};

constexpr std::array<ModeName, 4> kModes{{
    {"equation", WrapMode::wmEquation},
    {"double-dollar", WrapMode::wmDoubleDollar},
    {"dollar", WrapMode::wmDollar},
    {"none", WrapMode::wmNone},
}};

constexpr std::string_view kUsageLine = "usage: tamblix-convert [--wrap=MODE] [FILE]";

constexpr std::string_view kHelpAfterUsage =
    "Cleans LaTeX copied from an equation editor: reads FILE (standard input\n"
    "when FILE is absent or \"-\"), removes \\user1, \\user2, surplus braces and\n"
    "the \\[ \\] delimiters, wraps the rest as MODE says and writes it to\n"
    "standard output. Other bytes pass through, but a line that only removed\n"
    "text held goes with its line break, and a wrapper drops line breaks at\n"
    "the formula's ends and closes behind a comment on a new line.\n"
    "\n"
    "  --wrap=MODE  the math environment put around the result:\n"
    "                 equation       \\begin{equation} ... \\end{equation} (default)\n"
    "                 double-dollar  $$...$$\n"
    "                 dollar         $...$\n"
    "                 none           no wrapper\n"
    "  --help       show this help and exit\n"
    "  --version    show the version and exit\n"
    "\n"
    "Example: this prints $x^{2}$\n"
    "  printf '%s' '\\[x^{{2}}\\]' | tamblix-convert --wrap=dollar\n";

std::optional<WrapMode> ModeFromName(std::string_view name)
{
    for (const ModeName& m : kModes) {
        if (m.name == name)
            return m.mode;
    }
    return std::nullopt;
}

Options Only(Action action)
{
    Options options;
    options.action = action;
    return options;
}

Options UsageError(std::string message)
{
    Options options;
    options.action = Action::UsageError;
    options.error = std::move(message);
    return options;
}

std::string Quoted(std::string_view text)
{
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted += '\'';
    quoted += text;
    quoted += '\'';
    return quoted;
}

// Takes the option at args[i] (and its MODE, when that is the next
// argument) into options. Returns a finished result for --help, --version
// or a mistake, and nothing when parsing goes on.
std::optional<Options> TakeOption(std::span<const std::string_view> args, std::size_t& i,
                                  Options& options)
{
    const std::string_view arg = args[i];
    if (arg == "--help")
        return Only(Action::ShowHelp);
    if (arg == "--version")
        return Only(Action::ShowVersion);

    std::string_view modeName;
    if (arg == "--wrap") {
        if (i + 1 == args.size())
            return UsageError("option '--wrap' needs a MODE");
        modeName = args[++i];
    } else if (arg.starts_with("--wrap=")) {
        modeName = arg.substr(arg.find('=') + 1);
    } else {
        return UsageError("unknown option " + Quoted(arg));
    }
    const std::optional<WrapMode> mode = ModeFromName(modeName);
    if (!mode) {
        return UsageError("unknown mode " + Quoted(modeName)
                          + " (choose equation, double-dollar, dollar or none)");
    }
    options.mode = *mode;
    return std::nullopt;
}

} // namespace

Options ParseOptions(std::span<const std::string_view> args)
{
    Options options;
    bool haveFile = false;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
            continue;
        }
        // A lone "-" is a FILE operand: standard input.
        if (!optionsEnded && arg.size() > 1 && arg.front() == '-') {
            if (std::optional<Options> finished = TakeOption(args, i, options))
                return std::move(*finished);
            continue;
        }
        if (haveFile)
            return UsageError("only one FILE may be given, not also " + Quoted(arg));
        haveFile = true;
        if (arg != "-")
            options.file = std::string(arg);
    }
    return options;
}

std::string_view UsageLine()
{
    return kUsageLine;
}

std::string HelpText()
{
    return std::string(kUsageLine) + "\n" + std::string(kHelpAfterUsage);
}

} // namespace tamblix::cli
