/*
 * Turns the arguments after the program name into one Options value, without touching files or
 * streams, so that a mistake comes back as data and not as an exit or an exception. ParseOptions
 * walks the arguments with one index, keeps operands itself and hands anything that looks like an
 * option to TakeOption. TakeOption shares that index, because an option may use up the next
 * argument too, and reads values through ValueOf and the name tables. A finished result from
 * TakeOption (help, version or a mistake) ends the walk at once, so the first such argument
 * decides. Rules that need the whole command line are checked after the walk.
 */
#include "options.h"

#include <array>
#include <utility>

namespace tamblix::cli {
namespace {

// One row of a name table: the spelling accepted on the command line and the enumerator it stands
// for.
template <class Value>
struct Named {
    std::string_view name;
    Value value;
};

// The array size must equal the number of rows. A larger size would compile and leave rows with an
// empty name, which "--wrap=" would then match. The names are repeated by hand in TakeOption's
// error message and in the help, so a new mode has to be added there too.
constexpr std::array<Named<WrapMode>, 4> kModes{{
    {"equation", WrapMode::wmEquation},
    {"double-dollar", WrapMode::wmDoubleDollar},
    {"dollar", WrapMode::wmDollar},
    {"none", WrapMode::wmNone},
}};

constexpr std::array<Named<Format>, 2> kFormats{{
    {"text", Format::Text},
    {"jsonl", Format::Jsonl},
}};

constexpr std::array<Named<Target>, 2> kTargets{{
    {"latex", Target::Latex},
    {"mathml", Target::Mathml},
}};

constexpr std::string_view kUsageLine =
    "usage: tamblix-convert [--wrap=MODE] [--to=latex|mathml] [--format=text|jsonl] [FILE...]\n"
    "       tamblix-convert --office-math=OUT.docx IN.docx";

constexpr std::string_view kHelpAfterUsage =
    "Cleans LaTeX copied from an equation editor, and reads MathType's\n"
    "equations out of documents. Reads each FILE in turn (standard input when\n"
    "there is none, or for \"-\") and writes the results to standard output.\n"
    "\n"
    "Text: removes \\user1, \\user2, surplus braces and the \\[ \\] delimiters\n"
    "and wraps the rest as MODE says. Other bytes pass through, but a line that\n"
    "only removed text held goes with its line break, and a wrapper drops line\n"
    "breaks at the formula's ends and closes behind a comment on a new line.\n"
    "\n"
    "Equations, told by their content, not their name: an equation object\n"
    "(MathType, Equation Editor 3), MathType's EPS and WMF files, Word's .docx\n"
    "and .doc, PowerPoint's .pptx and RTF documents; anything else that is not\n"
    "text is refused. Each formula is translated to LaTeX and\n"
    "cleaned as above; a display formula (and a lone equation) is wrapped as\n"
    "MODE says, an inline one in $...$ (bare with --wrap=none). A blank line\n"
    "separates formulas, and the results of several files.\n"
    "\n"
    "  --wrap=MODE      the math environment put around a formula:\n"
    "                   equation       \\begin{equation} ... \\end{equation} (default)\n"
    "                   double-dollar  $$...$$\n"
    "                   dollar         $...$\n"
    "                   none           no wrapper\n"
    "  --to=NOTATION    what a document's formulas are written as:\n"
    "                   latex   LaTeX, wrapped as MODE says (default)\n"
    "                   mathml  presentation MathML, one <math> element each,\n"
    "                           display=\"block\" for a display formula; --wrap\n"
    "                           does not apply, and text input is refused\n"
    "  --format=FORMAT  text   the formulas themselves (default)\n"
    "                   jsonl  one JSON object a line for each formula:\n"
    "                     {\"file\":\"a.docx\",\"n\":1,\"display\":true,\n"
    "                      \"class\":\"Equation.DSMT4\",\"mtef\":5,\"latex\":\"...\"}\n"
    "                   (\"mathml\" in place of \"latex\" with --to=mathml),\n"
    "                   with \"error\" in place of \"latex\" for a formula that\n"
    "                   cannot be read; \"class\" and \"mtef\" are null when not\n"
    "                   known, and for text input, which gives one object; a\n"
    "                   file that cannot be read gives {\"file\":...,\"error\":...}\n"
    "  --office-math=OUT.docx\n"
    "                   instead of printing the formulas, write IN.docx again\n"
    "                   as OUT.docx with Word's own equations (Office Math) in\n"
    "                   place of every MathType and Equation Editor object, a\n"
    "                   display one as a display equation; nothing else in the\n"
    "                   document changes. OUT is written whole or not at all,\n"
    "                   never over IN. A .doc or .rtf must be saved as .docx\n"
    "                   first. Exit status 3: some objects could not be read\n"
    "                   and stay as they were, each named on standard error.\n"
    "  --help           show this help and exit\n"
    "  --version        show the version and exit\n"
    "\n"
    "Exit status: 0 all converted; 1 a file could not be read (nothing came\n"
    "out of it) or the output not written; 2 a bad command line; 3 some\n"
    "formulas could not be read, each named on standard error, the rest\n"
    "written. The most serious of them counts.\n"
    "\n"
    "Examples: this prints $x^{2}$\n"
    "  printf '%s' '\\[x^{{2}}\\]' | tamblix-convert --wrap=dollar\n"
    "and this the formulas of a document, bare, one JSON object a line:\n"
    "  tamblix-convert --wrap=none --format=jsonl paper.docx\n"
    "and this each of them as MathML, for a web page:\n"
    "  tamblix-convert --to=mathml paper.docx\n"
    "and this a copy of a thesis that opens in Word without MathType:\n"
    "  tamblix-convert --office-math=\"thesis (Office Math).docx\" thesis.docx\n";

// Compares exactly and in table order: "dollar" is found, "Dollar" and "" are not. The result is
// nullopt for an unknown name, so the caller can word the error for its own option.
template <class Value, std::size_t N>
std::optional<Value> FromName(const std::array<Named<Value>, N>& table, std::string_view name)
{
    for (const Named<Value>& entry : table) {
        if (entry.name == name)
            return entry.value;
    }
    return std::nullopt;
}

// Starts from fresh Options, so whatever was parsed before --help or --version is dropped and
// files stays empty.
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

// Puts the text between quotes as it is, with no escaping: a quote inside the text is kept. The 2
// in reserve is for the two quotes.
std::string Quoted(std::string_view text)
{
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted += '\'';
    quoted += text;
    quoted += '\'';
    return quoted;
}

// The value of "--name=VALUE" or "--name VALUE" at args[i], moving i past a
// separate VALUE; nothing when args[i] is not that option. missing is set
// when VALUE should follow but the arguments end.
std::optional<std::string_view> ValueOf(std::string_view option,
                                        std::span<const std::string_view> args, std::size_t& i,
                                        bool& missing)
{
    const std::string_view arg = args[i];
    if (arg == option) {
        // With the bare option as the last argument there is nothing to take; i stays where it is,
        // and missing tells this case apart from "not this option", which also returns nullopt.
        if (i + 1 == args.size()) {
            missing = true;
            return std::nullopt;
        }
        // The next argument is the value whatever it looks like, even when it begins with "-".
        // With {"--wrap", "dollar", "a.tex"} i goes from 0 to 1 here, and the loop in ParseOptions
        // then steps to 2, the file.
        return args[++i];
    }
    // The size test comes first so that the index is in range. The '=' keeps "--wrapper=x" from
    // passing as "--wrap". In "--wrap=dollar" the '=' is at index 6 and the value starts at 7;
    // "--wrap=" gives an empty value, which is not the same as a missing one.
    if (arg.size() > option.size() && arg.starts_with(option) && arg[option.size()] == '=')
        return arg.substr(option.size() + 1);
    return std::nullopt;
}

// Takes the option at args[i] (and its value, when that is the next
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

    // One flag serves the four value options, so it is tested after each ValueOf call, before the
    // next option is tried; otherwise the error would name the wrong option.
    bool missing = false;
    if (const std::optional<std::string_view> name = ValueOf("--wrap", args, i, missing)) {
        const std::optional<WrapMode> mode = FromName(kModes, *name);
        if (!mode) {
            return UsageError("unknown mode " + Quoted(*name)
                              + " (choose equation, double-dollar, dollar or none)");
        }
        // Plain assignment is what makes the last of several --wrap options count.
        options.mode = *mode;
        return std::nullopt;
    }
    if (missing)
        return UsageError("option '--wrap' needs a MODE");
    if (const std::optional<std::string_view> name = ValueOf("--format", args, i, missing)) {
        const std::optional<Format> format = FromName(kFormats, *name);
        if (!format)
            return UsageError("unknown format " + Quoted(*name) + " (choose text or jsonl)");
        options.format = *format;
        return std::nullopt;
    }
    if (missing)
        return UsageError("option '--format' needs a FORMAT");
    if (const std::optional<std::string_view> name = ValueOf("--to", args, i, missing)) {
        const std::optional<Target> to = FromName(kTargets, *name);
        if (!to)
            return UsageError("unknown notation " + Quoted(*name) + " (choose latex or mathml)");
        options.to = *to;
        return std::nullopt;
    }
    if (missing)
        return UsageError("option '--to' needs a NOTATION");
    if (const std::optional<std::string_view> out = ValueOf("--office-math", args, i, missing)) {
        // "--office-math=" has a value, but an empty one. The other options catch this in their
        // name lookup; here there is no table, so it needs its own test.
        if (out->empty())
            return UsageError("option '--office-math' needs an OUT.docx");
        // Copied, because the view points into the caller's arguments and Options may outlive
        // them.
        options.office_math = std::string(*out);
        return std::nullopt;
    }
    if (missing)
        return UsageError("option '--office-math' needs an OUT.docx");
    return UsageError("unknown option " + Quoted(arg));
}

} // namespace

Options ParseOptions(std::span<const std::string_view> args)
{
    Options options;
    bool haveStandardInput = false;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // Just the first "--" is swallowed. A second one is past the end of the options and
        // becomes a file name.
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
            continue;
        }
        // A lone "-" is a FILE operand: standard input.
        if (!optionsEnded && arg.size() > 1 && arg.front() == '-') {
            // May move i past a separate value. The options gathered so far are dropped when a
            // result is finished: "--bogus --help" is a usage error, "--help --bogus" shows the
            // help.
            if (std::optional<Options> finished = TakeOption(args, i, options))
                return std::move(*finished);
            continue;
        }
        // "-" means standard input after "--" as well; a file of that name can be given as "./-".
        if (arg != "-") {
            options.files.emplace_back(std::string(arg));
            continue;
        }
        // Standard input holds one input; a second read would find it empty.
        if (haveStandardInput)
            return UsageError("standard input ('-') may be named only once");
        haveStandardInput = true;
        options.files.emplace_back(std::nullopt);
    }
    // Checked after the loop because the option may stand before or after its FILE, and before the
    // default below, so that no FILE at all is refused and not taken as standard input. The size
    // test guards front() against an empty list.
    if (options.office_math && (options.files.size() != 1 || !options.files.front().has_value()))
        return UsageError("option '--office-math' writes back one IN.docx, named");
    if (options.files.empty())
        options.files.emplace_back(std::nullopt);
    return options;
}

std::string_view UsageLine()
{
    return kUsageLine;
}

std::string HelpText()
{
    // The "\n" in the middle ends the last usage line, which is stored without its line break.
    return std::string(kUsageLine) + "\n" + std::string(kHelpAfterUsage);
}

} // namespace tamblix::cli
