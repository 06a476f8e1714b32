// What one input of the filter gives, in the chosen format, and what went
// wrong with it: apart from all input and output so that it can be tested
// on its own.
#pragma once

#include "conversion.h"
#include "options.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tamblix::cli {

struct InputResult {
    // Text: each converted formula (or the converted text) on its own, to be
    // joined by TextJoin; jsonl: whole lines, each ending in "\n".
    std::vector<std::string> pieces;
    // Lines for standard error, without the program's name or a line break.
    std::vector<std::string> problems;
    bool unreadable = false;         // nothing at all could be read from it
    bool someFormulasFailed = false; // the rest of its formulas are in pieces
};

// file is the name as given, nullopt for standard input. Text (UTF-8, or
// UTF-16 with its byte order mark) is converted as a whole; a document gives
// its formulas in order, in LaTeX or in MathML as to says; anything else is
// refused, naming what it seems to be. Text has no MathML: with
// Target::Mathml it is refused as unreadable.
InputResult ConvertInput(const std::optional<std::string>& file, std::string_view bytes,
                         WrapMode mode, Format format, Target to = Target::Latex);

// The same for a caller that hands its bytes over: text is converted in
// their own buffer, which kConversionGrowth bytes of spare capacity keep from
// growing, and UTF-16 text lets them go once it is UTF-8. Documents are read
// as above. What is left in bytes is unspecified.
InputResult ConvertOwnedInput(const std::optional<std::string>& file, std::string&& bytes,
                              WrapMode mode, Format format, Target to = Target::Latex);

// For a file whose bytes could not be had; reason is the system's.
InputResult UnreadableInput(const std::optional<std::string>& file, std::string_view reason,
                            Format format);

// The text format's separator: a blank line between two non-empty pieces,
// whichever inputs they come from.
class TextJoin {
public:
    // What to write before piece.
    std::string_view Before(std::string_view piece);

private:
    bool started_ = false;
    bool lineEnded_ = false;
};

} // namespace tamblix::cli
