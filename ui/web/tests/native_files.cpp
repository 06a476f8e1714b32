// The native side of the page test's files: writes the sample files into a
// folder and prints, as JSON in UTF-8, what every window shows for each when
// read with the wrapping given (0-3, as the page numbers them) in the first
// of the browser languages given that the program speaks: the status line,
// the result box's text or null, and how many formulas have a picture (those
// read, each drawn from its MathML).
//   web_native_files DIR MODE [TAG...]
#include "DocumentText.h"
#include "Languages.h"
#include "document_formulas.h"
#include "sample_files.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::string Json(std::string_view text)
{
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escape[7];
            std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(c));
            out += escape;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

tamblix::WrapMode Mode(int mode)
{
    switch (mode) {
    case 0:
        return tamblix::WrapMode::wmEquation;
    case 1:
        return tamblix::WrapMode::wmDoubleDollar;
    case 2:
        return tamblix::WrapMode::wmDollar;
    default:
        return tamblix::WrapMode::wmNone;
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fputs("usage: web_native_files DIR MODE [TAG...]\n", stderr);
        return 2;
    }
    const std::string dir = argv[1];
    const tamblix::WrapMode mode = Mode(std::atoi(argv[2]));
    std::vector<std::u16string> tags;
    for (int i = 3; i < argc; ++i) {
        const std::string_view arg(argv[i]);
        tags.emplace_back(arg.begin(), arg.end()); // tags are ASCII
    }
    const std::vector<std::u16string_view> preferred(tags.begin(), tags.end());
    const tamblix::form::LanguageTexts& texts = tamblix::form::TextsForLanguages(preferred);

    std::string out = "{";
    for (const auto& [name, bytes] : tamblix::web::testing::SampleFiles()) {
        std::ofstream(std::filesystem::path(dir) / name, std::ios::binary) << bytes;
        const std::u16string name16(name.begin(), name.end()); // names are ASCII
        const tamblix::documents::DocumentFormulas formulas = tamblix::documents::ConvertDocument(
            bytes, mode, {}, tamblix::documents::Notation::Both);
        const tamblix::form::DocumentView view =
            tamblix::form::ViewDocument(formulas, name16, texts);
        int pictures = 0;
        for (const tamblix::documents::Formula& formula : formulas.formulas)
            pictures += formula.mathml.empty() ? 0 : 1;
        if (out.size() > 1)
            out += ", ";
        out += Json(name);
        out += ": {\"status\": ";
        out += Json(view.status);
        out += ", \"result\": ";
        out += view.result ? Json(*view.result) : "null";
        out += ", \"pictures\": " + std::to_string(pictures) + "}";
    }
    out += "}\n";
    return std::fputs(out.c_str(), stdout) >= 0 && std::fflush(stdout) == 0 ? 0 : 1;
}
