// Embellishments: the marks MathType puts on one character.
#include "latex_parts.h"

namespace tamblix::mtef::latex {
namespace {

// A base being marked: what goes before it (the outermost mark last) and
// after it. Marks are added without copying what they enclose.
class Marked {
public:
    // The base starts with no marks; before_ and after_ fill up as Apply adds them.
    explicit Marked(std::string base) : core_(std::move(base)) {}

    bool Bare() const { return before_.empty() && after_.empty(); }
    // A mark already in front means the text no longer opens with the base, so only the core of an
    // unprefixed base is checked.
    bool StartsWithPrime() const { return before_.empty() && core_.starts_with('\''); }

    void Before(std::string text) { before_.push_back(std::move(text)); }
    void After(std::string_view text) { after_ += text; }

    // open + base + close, with a base that is never empty.
    void Around(std::string open, std::string_view close)
    {
        // Braces can come out empty only while nothing has been added; a space then stands in for
        // the missing base. With any earlier mark, that mark's own text fills them.
        if (Bare() && core_.empty())
            core_ = " ";
        Before(std::move(open));
        After(close);
    }

    // "\dot x", "\hat \beta ", but "\dot {x'}": an accent's argument is braced
    // only when it has to be.
    void Accent(std::string_view command)
    {
        // IsSingleToken sees the core alone, so earlier marks rule out the short form. For x with
        // marks 2 and 9, the first stores "\dot" and the second, no longer bare, adds "\hat {" and
        // "}", giving "\hat {\dot x}".
        if (Bare() && IsSingleToken(core_)) {
            core_ = Argument(core_);
            Before(std::string(command));
            return;
        }
        Around(std::string(command) + " {", "}");
    }

    // Callable only on an rvalue: the caller gives the object up once the last mark is on.
    std::string Text() &&
    {
        std::size_t size = core_.size() + after_.size();
        for (const std::string& text : before_)
            size += text.size();
        std::string text;
        text.reserve(size);
        // Prefixes were stored innermost first, so they are written from the last to the first.
        // Testing before decrementing lets the unsigned index stop after 0.
        for (std::size_t k = before_.size(); k-- > 0;)
            text += before_[k];
        text += core_;
        text += after_;
        return text;
    }

private:
    std::vector<std::string> before_;
    std::string core_;
    // Closing text in the order of the marks: the innermost mark's closing stands next to the
    // core, which pairs it with the prefix nearest the core.
    std::string after_;
};

void Over(Marked& base, std::string_view mark)
{
    base.Around("\\overset{" + std::string(mark) + "}{", "}");
}

void Under(Marked& base, std::string_view mark)
{
    base.Around("\\underset{" + std::string(mark) + "}{", "}");
}

// A mark drawn across the character, with no width of its own.
void Across(Marked& base, std::string_view mark)
{
    // \rlap sets its content in text mode, hence the inner dollar signs. The outer pair keeps mark
    // and character one group: "{\rlap{$/$}x}".
    base.Around("{\\rlap{$" + std::string(mark) + "$}", "}");
}

void Primes(Marked& base, int count, bool superscript)
{
    // A count of 0 adds nothing. The space after \prime keeps a following letter out of the
    // command's name.
    for (int i = 0; i < count; ++i)
        base.After(superscript ? "\\prime " : "'");
}

void Apply(Marked& base, std::uint8_t embellishment, bool superscript)
{
    // Marks 5, 6 and 18 must stay in step with PrimeCount, which turns them into 1, 2 and 3
    // primes.
    switch (embellishment) {
    case 2:
        return base.Accent("\\dot");
    case 3:
        return base.Accent("\\ddot");
    case 4:
        return base.Accent("\\dddot");
    case 5:
    case 6:
    case 18:
        return Primes(base, PrimeCount(embellishment), superscript);
    case 7: // a base that is itself a prime would be a second superscript
        if (base.StartsWithPrime())
            return base.Around("{}^\\backprime {", "}");
        // The empty group gives the superscript a base of its own, so it does not attach to
        // whatever was written before this character.
        return base.Before("{}^\\backprime ");
    case 8:
        return base.Accent("\\tilde");
    case 9:
        return base.Accent("\\hat");
    case 10:
        return base.Before("\\not ");
    case 11:
        return base.Accent("\\vec");
    case 12:
        return base.Around("\\overleftarrow {", "}");
    case 13:
        return base.Around("\\overleftrightarrow {", "}");
    case 14:
        return Over(base, "\\rightharpoonup");
    case 15:
        return Over(base, "\\leftharpoonup");
    case 16:
        return Across(base, "-");
    case 17:
        return base.Accent("\\bar");
    case 19:
        return Over(base, "\\frown");
    case 20:
        return Over(base, "\\smile");
    case 21:
        return Across(base, "/\\!\\!/");
    case 22:
        return Across(base, "/");
    case 23:
        return Across(base, "\\backslash");
    case 24:
        return base.Accent("\\ddddot");
    case 25:
        return Under(base, ".");
    case 26:
        return Under(base, "..");
    case 27:
        return Under(base, "...");
    case 28:
        return Under(base, "....");
    case 29:
        return base.Around("\\underline {", "}");
    case 30:
        return Under(base, "\\sim");
    case 31:
        return Under(base, "\\frown");
    case 32:
        return Under(base, "\\smile");
    case 33:
        return base.Around("\\underrightarrow {", "}");
    case 34:
        return base.Around("\\underleftarrow {", "}");
    case 35:
        return base.Around("\\underleftrightarrow {", "}");
    case 36:
        return Under(base, "\\rightharpoonup");
    case 37:
        return Under(base, "\\leftharpoonup");
    case embxACUTE:
        return base.Accent("\\acute");
    case embxGRAVE:
        return base.Accent("\\grave");
    case embxBREVE:
        return base.Accent("\\breve");
    case embxCHECK:
        return base.Accent("\\check");
    case embxRING:
        return base.Accent("\\mathring");
    default:
        return; // an unknown mark: the character stays
    }
}

} // namespace

int PrimeCount(std::uint8_t embellishment)
{
    switch (embellishment) {
    case 5:
        return 1;
    case 6:
        return 2;
    case 18:
        return 3;
    default:
        return 0;
    }
}

std::string Embellish(std::string base, const std::vector<std::uint8_t>& embellishments,
                      bool superscript)
{
    if (embellishments.empty())
        return base;
    Marked marked(std::move(base));
    // Order matters, since each mark acts on the result of those before it: x with 5 then 9 gives
    // "\hat {x'}", with 9 then 5 "\hat x'".
    for (const std::uint8_t embellishment : embellishments)
        Apply(marked, embellishment, superscript);
    return std::move(marked).Text();
}

} // namespace tamblix::mtef::latex
