/*
 * Drives the module's tamblix_ entry points in the order the page calls them and compares what
 * they give with the library's own answers, worked out in the same process. Text goes in through a
 * reserved buffer of UTF-16 units and file data through one of bytes; a call then returns a length
 * or a code, and the helpers cut the result into its fields. Packages are handed over part by
 * part, in rounds, until the module stops asking for more. The module remembers the language
 * picked and the file read last, so the order of calls matters.
 */
#include "DocumentText.h"
#include "FormTexts.h"
#include "Languages.h"
#include "conversion.h"
#include "document_formulas.h"
#include "office_math_docx.h"
#include "sample_files.h"
#include "web_entry.h"
#include "zip_archive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

using tamblix::WrapMode;

// What the page does: reserve, write the units, convert, read the result.
std::u16string Convert(std::u16string_view text, std::uint32_t mode)
{
    // The size is counted in UTF-16 units, not bytes, and the buffer has to be filled before the
    // convert call reads it.
    char16_t* input = tamblix_reserve(static_cast<std::uint32_t>(text.size()));
    std::copy(text.begin(), text.end(), input);
    const std::uint32_t length = tamblix_convert(mode);
    EXPECT_EQ(length, tamblix_result_length());
    // Built from pointer and length, so a NUL inside the result does not cut it short.
    return {tamblix_result(), length};
}

// Pairs the number the page passes with the wrapping the library should then use. The name becomes
// part of a test's name as well as a trace label, so keep it to letters and digits.
struct ModeCase {
    const char* name;
    std::uint32_t mode;
    WrapMode expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the name for a failing case
// instead of the struct's raw bytes.
std::ostream& operator<<(std::ostream& os, const ModeCase& c)
{
    return os << c.name;
}

// Replaces GoogleTest's running numbers, giving names that end in /Equation or /Dollar. They have
// to be unique within the suite.
std::string CaseName(const testing::TestParamInfo<ModeCase>& info)
{
    return info.param.name;
}

class ModeNumbers : public testing::TestWithParam<ModeCase> {};

// Markers, braces, delimiters, a lone surrogate and a NUL: every unit the
// page hands over reaches the library.
TEST_P(ModeNumbers, MapToTheWindowsWrapping)
{
    const std::u16string text(u"\\[x_{{1}}\\user1\xD800\0{}\\]", 17);
    // Both sides run the same conversion, so this checks the mode's number and the handing over of
    // the units, not whether the formula is converted well.
    EXPECT_EQ(Convert(text, GetParam().mode), tamblix::ConvertFormula(text, GetParam().expected));
}

// Modes 0 to 3 are the page's own. 4 and UINT32_MAX are the two ends of the unknown range, and
// both must act as no wrapping rather than fail.
INSTANTIATE_TEST_SUITE_P(Page, ModeNumbers,
                         testing::Values(ModeCase{"Equation", 0, WrapMode::wmEquation},
                                         ModeCase{"DoubleDollar", 1, WrapMode::wmDoubleDollar},
                                         ModeCase{"Dollar", 2, WrapMode::wmDollar},
                                         ModeCase{"None", 3, WrapMode::wmNone},
                                         ModeCase{"UnknownFallsBackToNone", 4, WrapMode::wmNone},
                                         ModeCase{"LargestFallsBackToNone", UINT32_MAX,
                                                  WrapMode::wmNone}),
                         CaseName);

TEST(Buffers, AShorterInputLeavesNothingOfTheLongerOneBefore)
{
    // The order is the point: the inputs have 12, 5 and 0 units. Units left from the first would
    // show up after {a}, or between the two dollar signs that an empty formula gives.
    EXPECT_EQ(Convert(u"{{abcdefgh}}", 3), u"{abcdefgh}");
    EXPECT_EQ(Convert(u"{{a}}", 3), u"{a}");
    EXPECT_EQ(Convert(u"", 2), u"$$");
}

using Texts = std::map<std::u16string, std::u16string>;

// The tests' file names are ASCII.
std::u16string Utf16(std::string_view ascii)
{
    return {ascii.begin(), ascii.end()};
}

// What the page does at start: the browser's languages in, the block out,
// split into its entries.
Texts TextsFor(std::u16string_view languages)
{
    // The languages go in one per line, parted by LF, through the same buffer as a formula. The
    // call also sets the language of later status lines, so a test that picks another one affects
    // those that follow.
    char16_t* input = tamblix_reserve(static_cast<std::uint32_t>(languages.size()));
    std::copy(languages.begin(), languages.end(), input);
    const std::uint32_t length = tamblix_texts();
    EXPECT_EQ(length, tamblix_result_length());
    const std::u16string_view block(tamblix_result(), length);
    Texts texts;
    // An entry is a name, a tab, the text and a NUL. With "maxBytes", tab, "268435456", NUL at the
    // front of the block, the tab is at 8, the text starts at 9, the NUL is at 18 and the next
    // entry starts at 19.
    for (std::size_t start = 0; start < block.size();) {
        const std::size_t end = block.find(u'\0', start);
        if (end == std::u16string_view::npos) {
            ADD_FAILURE() << "last entry not ended";
            break;
        }
        const std::u16string_view entry = block.substr(start, end - start);
        const std::size_t tab = entry.find(u'\t');
        // EXPECT and not ASSERT, since ASSERT cannot be used in a function that returns a value.
        // If the tab is missing, npos + 1 wraps to 0, so the whole entry serves as name and text
        // and nothing throws.
        EXPECT_NE(tab, std::u16string_view::npos);
        EXPECT_TRUE(texts.emplace(entry.substr(0, tab), entry.substr(tab + 1)).second)
            << "an entry named twice";
        start = end + 1;
    }
    return texts;
}

// Fills in the first {megabytes} field; a pattern without the field comes back unchanged.
std::u16string WithMegabytes(std::u16string_view pattern, std::u16string_view megabytes)
{
    std::u16string text(pattern);
    const std::u16string_view field = u"{megabytes}";
    const std::size_t at = text.find(field);
    if (at != std::u16string::npos)
        text.replace(at, field.size(), megabytes);
    return text;
}

// The whole block for one language. The maps are compared for equality, so a text added to the
// module's block or taken from it must be changed here too. The size limit appears twice: 256 in
// the message and 256 * 1024 * 1024 = 268435456 as maxBytes.
Texts Expected(const tamblix::form::LanguageTexts& language)
{
    namespace form = tamblix::form;
    std::u16string instructions;
    for (const std::u16string& line : form::InstructionLines(language, form::FileDrops::Read))
        instructions.append(line).append(1, u'\n');
    // Takes off the LF after the last line, since the LFs only part the lines. This needs at least
    // one instruction line: pop_back on an empty string is undefined.
    instructions.pop_back();
    return {
        {u"lang", std::u16string(language.tag)},
        {u"caption", std::u16string(form::kCaption)},
        {u"sample", std::u16string(form::kSampleFormula)},
        {u"equation", std::u16string(form::kEquationCaption)},
        {u"doubleDollar", std::u16string(form::kDoubleDollarCaption)},
        {u"dollar", std::u16string(form::kDollarCaption)},
        {u"none", std::u16string(language.noneCaption)},
        {u"convert", std::u16string(language.convertCaption)},
        {u"inputName", std::u16string(language.inputName)},
        {u"inputDescription", std::u16string(language.inputDescription)},
        {u"resultName", std::u16string(language.resultName)},
        {u"resultDescription", std::u16string(language.resultDescription)},
        {u"instructions", instructions},
        {u"open", std::u16string(language.openCaption)},
        {u"statusName", std::u16string(language.statusName)},
        {u"readingFile", std::u16string(language.readingFile)},
        {u"fileUnreadable", std::u16string(language.fileUnreadable)},
        {u"fileTooLarge", WithMegabytes(language.fileTooLarge, u"256")},
        {u"maxBytes", u"268435456"},
        {u"save", std::u16string(language.saveCaption)},
        {u"officeMathSuffix", std::u16string(form::kOfficeMathSuffix)},
        {u"saveFailed", std::u16string(language.saveFailed)},
        {u"nothingToSave", std::u16string(language.nothingToSave)},
    };
}

TEST(Texts, BlockOfEachLanguageNamesEveryTextOfTheWindowOnce)
{
    for (const tamblix::form::LanguageTexts* language : tamblix::form::kLanguages) {
        const std::u16string tag(language->tag);
        // The trace takes a narrow string; going unit by unit is enough as long as the tags are
        // ASCII.
        SCOPED_TRACE(std::string(tag.begin(), tag.end()));
        EXPECT_EQ(TextsFor(tag), Expected(*language));
    }
    // The languages differ where they should, so the block is no constant.
    EXPECT_NE(TextsFor(u"en")[u"convert"], TextsFor(u"zh-CN")[u"convert"]);
    // A name missing from both blocks would give two empty texts, which are equal, so this fails
    // then as well.
    EXPECT_NE(TextsFor(u"zh-CN")[u"instructions"], TextsFor(u"zh-TW")[u"instructions"]);
}

// One browser setting: its tags in order of preference, one per line, and the language that must
// be picked for it.
struct LanguagesCase {
    const char* name;
    std::u16string_view languages;
    const tamblix::form::LanguageTexts* expected;
};

// The browser's order decides, not the program's: in "en-GB, zh-CN" English wins, while in "de-DE,
// zh-TW, en" German is passed over and Traditional Chinese wins. With no match at all the answer
// is English.
TEST(Texts, FirstOfTheBrowsersLanguagesThatThePageSpeaks)
{
    using tamblix::form::kEnglish;
    using tamblix::form::kSimplifiedChinese;
    using tamblix::form::kTraditionalChinese;
    const LanguagesCase cases[] = {
        {"chinese_browser", u"zh-CN\nzh\nen", &kSimplifiedChinese},
        {"traditional_chinese_browser", u"zh-TW\nzh\nen", &kTraditionalChinese},
        {"english_browser", u"en-US\nen", &kEnglish},
        {"unspoken_first_skipped", u"de-DE\nzh-TW\nen", &kTraditionalChinese},
        {"traditional_script", u"fr\nzh-Hant\nzh-Hans", &kTraditionalChinese},
        {"english_before_chinese", u"en-GB\nzh-CN", &kEnglish},
        {"none_spoken", u"fr-FR\nde", &kEnglish},
        {"nothing_given", u"", &kEnglish},
        {"empty_entries_and_ending_lf", u"\n\nzh-Hans\n", &kSimplifiedChinese},
        // One tag, as navigator.language alone gives it.
        {"single_tag", u"zh", &kSimplifiedChinese},
        // A tag is never read past its line.
        {"tags_are_not_joined", u"z\nh", &kEnglish},
    };
    // Comparing the whole block shows that every text comes from the language picked, not just its
    // tag. The last case picks English, the language Native assumes when none is given.
    for (const LanguagesCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TextsFor(c.languages), Expected(*c.expected));
    }
}

// What the page gets for a file: the status line, and the result box's text
// when there is one; in UTF-8, as DocumentText gives them.
struct Shown {
    std::string status;
    std::optional<std::string> result;
    // A file without a result differs from one whose result is an empty text, because an empty
    // optional is not equal to one holding "".
    bool operator==(const Shown&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Shown& shown)
{
    // A result is printed in quotes and a missing one as a bare none, so the two cannot be
    // mistaken for each other in a failure message.
    return os << "status \"" << shown.status << "\", result "
              << (shown.result ? "\"" + *shown.result + "\"" : "none");
}

// Fills the unit buffer, which the calls share: it holds a file's name, a part's name or, before
// tamblix_convert, the formula itself. Set it right before the call that reads it.
void SetName(std::string_view name)
{
    char16_t* input = tamblix_reserve(static_cast<std::uint32_t>(name.size()));
    std::copy(name.begin(), name.end(), input); // the tests' names are ASCII
}

void SetBytes(std::string_view bytes)
{
    std::uint8_t* at = tamblix_reserve_bytes(static_cast<std::uint32_t>(bytes.size()));
    // An empty view may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (!bytes.empty())
        std::memcpy(at, bytes.data(), bytes.size());
}

// Cuts a result at the length the call returned. After the status comes either nothing, meaning no
// result box text, or a NUL and the text: "ok", NUL, "x" with length 2 gives the status "ok" and
// the result "x", read from index 3.
Shown Split(std::uint32_t status_length)
{
    const std::u16string_view all(tamblix_result(), tamblix_result_length());
    EXPECT_LE(status_length, all.size());
    Shown shown{tamblix::form::Utf8(all.substr(0, status_length)), std::nullopt};
    if (all.size() > status_length) {
        EXPECT_EQ(all[status_length], u'\0');
        shown.result = tamblix::form::Utf8(all.substr(status_length + 1));
    }
    return shown;
}

// Bytes and name travel in separate buffers, so both can be filled before the one call that uses
// them.
Shown ReadFile(std::string_view name, std::string_view bytes, std::uint32_t mode)
{
    SetBytes(bytes);
    SetName(name);
    return Split(tamblix_read_file(mode));
}

// What the host's own readers, zip and all, show for the file.
Shown Native(std::string_view name, std::string_view bytes, WrapMode mode,
             const tamblix::form::LanguageTexts& texts = tamblix::form::kEnglish)
{
    // Takes the file as one piece, zip included, and uses no tamblix_ call, so neither the
    // module's buffers nor its chosen language can affect the expected answer.
    const tamblix::form::DocumentView view = tamblix::form::ViewDocument(
        tamblix::documents::ConvertDocument(bytes, mode), Utf16(name), texts);
    return {view.status, view.result};
}

using Entries = std::vector<tamblix::web::testing::ZipEntrySpec>;

// One part handed over as the page hands it: its bytes, or why it could not
// be unpacked when it is in failing.
void HandOver(const std::string& part, const Entries& entries, const std::set<std::string>& failing)
{
    const auto entry = std::find_if(entries.begin(), entries.end(),
                                    [&part](const auto& e) { return e.name == part; });
    // A failed ASSERT leaves only this function; the caller goes on with the next part.
    ASSERT_NE(entry, entries.end()) << part;
    const bool fails = failing.contains(part);
    // The byte buffer carries the part's data, or for a failing part the reason as text. The tests
    // look for "method 99" in what is shown, to prove that the reason gets through.
    SetBytes(fails ? "it is packed by method 99" : entry->data);
    SetName(part);
    // The code says what the buffers hold: 0 lists a name alone, 1 brings the part's bytes, 2
    // brings the reason it has none.
    tamblix_package_part(fails ? 2 : 1);
}

// The names in the result, each ended by LF.
std::vector<std::string> WantedNames()
{
    std::vector<std::string> names;
    const std::u16string_view block(tamblix_result(), tamblix_result_length());
    for (std::size_t at = 0; at < block.size();) {
        const std::size_t end = block.find(u'\n', at);
        EXPECT_NE(end, std::u16string_view::npos) << "a name not ended by LF";
        names.push_back(tamblix::form::Utf8(block.substr(at, end - at)));
        // Without a closing LF, end + 1 would wrap to 0 and the loop would start over for ever, so
        // it jumps to the end instead.
        at = end == std::u16string_view::npos ? block.size() : end + 1;
    }
    // An answer that parts are wanted has to name at least one; otherwise the next round would
    // bring nothing new.
    EXPECT_FALSE(names.empty());
    return names;
}

// What the page does with a .docx: every entry listed, the XML parts
// unpacked, then the parts the module asks for, until call answers. Parts in
// failing are handed over as unpackable; asked records every part asked for.
std::uint32_t HandOverPackage(const Entries& entries, const std::function<std::uint32_t()>& call,
                              const std::set<std::string>& failing, std::set<std::string>* asked)
{
    // Comes before the listing, so that entries of a package handed over earlier do not mix with
    // this one's.
    tamblix_package_clear();
    std::vector<std::string> wanted;
    // All names are listed before any data is handed over. The XML and .rels parts form the first
    // round unasked; for the sample Word document those are 6 of its 12 entries.
    for (const auto& entry : entries) {
        SetName(entry.name);
        tamblix_package_part(0);
        if (entry.name.ends_with(".xml") || entry.name.ends_with(".rels"))
            wanted.push_back(entry.name);
    }
    // The limit turns a module that keeps asking into a failed test instead of an endless loop.
    for (int round = 0; round < 16; ++round) {
        for (const std::string& part : wanted)
            HandOver(part, entries, failing);
        // Returns either the code for parts wanted, with their names in the result, or the call's
        // real answer, which for both callers is the length of the status line.
        const std::uint32_t answer = call();
        if (answer != kTamblixPartsWanted)
            return answer;
        wanted = WantedNames();
        // Records what the module asked for, not the XML parts of the first round. That is why the
        // tests' expected sets hold embedded objects alone.
        if (asked != nullptr)
            asked->insert(wanted.begin(), wanted.end());
    }
    ADD_FAILURE() << "the module never answered";
    return 0;
}

Shown ReadPackage(std::string_view name, const Entries& entries, std::uint32_t mode,
                  const std::set<std::string>& failing = {}, std::set<std::string>* asked = nullptr)
{
    return Split(HandOverPackage(
        entries,
        [&] {
            // Set anew for every attempt, because HandOver has just put the parts' names in the
            // same buffer.
            SetName(name);
            return tamblix_read_package(mode);
        },
        failing, asked));
}

// Every file the page may be given, in each wrapping, shows what the windows
// show for it; a .docx through the zip on the host, unpacked by the page on
// the web.
TEST(Files, EachKindShowsWhatTheWindowsShow)
{
    for (const auto& [name, bytes] : tamblix::web::testing::SampleFiles()) {
        // Packages reach the module unpacked, through ReadPackage, so the tests below cover them.
        if (name.ends_with(".docx") || name.ends_with(".pptx"))
            continue;
        for (const ModeCase& mode :
             {ModeCase{"Equation", 0, WrapMode::wmEquation},
              ModeCase{"Dollar", 2, WrapMode::wmDollar}, ModeCase{"None", 3, WrapMode::wmNone}}) {
            SCOPED_TRACE(name + " " + mode.name);
            EXPECT_EQ(ReadFile(name, bytes, mode.mode), Native(name, bytes, mode.expected));
        }
    }
    // Not every case is a message: the equation object and the RTF give text.
    EXPECT_EQ(ReadFile("formula.bin", tamblix::web::testing::EquationObject(u"x+1"), 0).result,
              "\\begin{equation}\nx + 1\n\\end{equation}");
    // A file of no known kind gives a status that names it and no result text at all.
    const Shown text = ReadFile("notes.txt", "plain text", 0);
    EXPECT_FALSE(text.result);
    EXPECT_NE(text.status.find("notes.txt"), std::string::npos) << text.status;
}

TEST(Files, AWordDocumentsPartsByNameShowWhatItsZipShows)
{
    const auto entries = tamblix::web::testing::DocxEntries();
    const std::string zip = tamblix::documents::testing::BuildZip(entries);
    std::set<std::string> asked;
    for (const ModeCase& mode : {ModeCase{"Equation", 0, WrapMode::wmEquation},
                                 ModeCase{"DoubleDollar", 1, WrapMode::wmDoubleDollar}}) {
        SCOPED_TRACE(mode.name);
        const Shown shown = ReadPackage("paper.docx", entries, mode.mode, {}, &asked);
        EXPECT_EQ(shown, Native("paper.docx", zip, mode.expected));
        // Stops the test here if there is no result, since the lines below dereference it.
        ASSERT_TRUE(shown.result);
        // Inline formulas in $, the damaged object's place kept.
        EXPECT_NE(shown.result->find("$E = mc$"), std::string::npos) << *shown.result;
        // The objects are numbered in reading order: E=mc is 1, a+b=c is 2 and the damaged one is
        // 3. It keeps its number, so the formulas after it are 4 and 5.
        EXPECT_NE(shown.result->find("% formula 3 could not be read"), std::string::npos);
    }
    // Only what the document refers to is unpacked: never the picture.
    EXPECT_EQ(
        asked,
        (std::set<std::string>{"word/embeddings/oleObject1.bin", "word/embeddings/oleObject2.bin",
                               "word/embeddings/oleObject3.bin", "word/embeddings/oleObject4.bin",
                               "word/embeddings/oleObject5.bin"}));
}

// The pictures: the MathML of every formula of the file read last, as the
// library writes it, each ended by U+0000; none after a text is converted.
std::vector<std::string> Pictures()
{
    // Asks about the file read last, so call it right after that read. The pictures replace the
    // result, which must have been split before.
    const std::uint32_t length = tamblix_pictures();
    const std::u16string_view block(tamblix_result(), length);
    std::vector<std::string> pictures;
    for (std::size_t at = 0; at < block.size();) {
        const std::size_t end = block.find(u'\0', at);
        EXPECT_NE(end, std::u16string_view::npos) << "a picture not ended by U+0000";
        pictures.push_back(tamblix::form::Utf8(block.substr(at, end - at)));
        at = end == std::u16string_view::npos ? block.size() : end + 1;
    }
    return pictures;
}

TEST(Files, EveryFormulaReadHasItsPicture)
{
    const auto entries = tamblix::web::testing::DocxEntries();
    const std::string zip = tamblix::documents::testing::BuildZip(entries);
    ReadPackage("paper.docx", entries, 0);
    std::vector<std::string> expected;
    // The loop runs over a member of a temporary, which is safe because binding the member keeps
    // the whole object alive until the loop ends.
    for (const tamblix::documents::Formula& formula :
         tamblix::documents::ConvertDocument(zip, WrapMode::wmEquation, {},
                                             tamblix::documents::Notation::Mathml)
             .formulas) {
        if (formula.error.empty())
            expected.push_back(formula.mathml);
    }
    // Five objects less the damaged one. The fixed number keeps the comparison from passing with
    // two empty lists.
    EXPECT_EQ(expected.size(), 4U); // the damaged object has none
    EXPECT_EQ(Pictures(), expected);

    // Mode 3 wraps the text in nothing, yet the picture is still a display formula: the wrapping
    // applies to the text alone.
    ReadFile("formula.bin", tamblix::web::testing::EquationObject(u"x+1"), 3);
    EXPECT_EQ(Pictures(),
              std::vector<std::string>{"<math xmlns=\"http://www.w3.org/1998/Math/MathML\" "
                                       "display=\"block\"><mi>x</mi><mo>+</mo><mn>1</mn></math>"});
    // SetName serves here to enter a formula. Converting it must drop the pictures of the file
    // read just before.
    SetName("x^2");
    tamblix_convert(0);
    EXPECT_EQ(Pictures(), std::vector<std::string>{});
}

TEST(Files, APresentationsPartsByNameShowWhatItsZipShows)
{
    const auto entries = tamblix::web::testing::PptxEntries();
    const std::string zip = tamblix::documents::testing::BuildZip(entries);
    const Shown shown = ReadPackage("slides.pptx", entries, 0);
    EXPECT_EQ(shown, Native("slides.pptx", zip, WrapMode::wmEquation));
    ASSERT_TRUE(shown.result);
    // Slide by slide, each top to bottom.
    const std::size_t first = shown.result->find("F = ma");
    const std::size_t second = shown.result->find("W = Fs");
    const std::size_t third = shown.result->find("p = mv");
    EXPECT_LT(first, second) << *shown.result;
    EXPECT_LT(second, third) << *shown.result;
    // Needed because npos is the largest value: a missing third formula would pass the comparison
    // above, while a missing first or second would not.
    EXPECT_NE(third, std::string::npos) << *shown.result;
}

TEST(Files, APartThePageCouldNotUnpackIsThatFormulasFault)
{
    const Shown shown = ReadPackage("paper.docx", tamblix::web::testing::DocxEntries(), 0,
                                    {"word/embeddings/oleObject2.bin"});
    ASSERT_TRUE(shown.result);
    // The second object is the one whose part was handed over as failing, and the reason given for
    // it must appear in the text. The other formulas are still converted.
    EXPECT_NE(shown.result->find("% formula 2 could not be read"), std::string::npos)
        << *shown.result;
    EXPECT_NE(shown.result->find("method 99"), std::string::npos);
    EXPECT_NE(shown.result->find("$E = mc$"), std::string::npos);
}

TEST(Files, PackagesThatAreNoWordDocument)
{
    // A package with neither a Word document nor slides. The module must end with the same message
    // as the host's reader does for the zip.
    const std::vector<tamblix::web::testing::ZipEntrySpec> not_word = {
        {"mimetype", "application/vnd.oasis.opendocument.text"}, {"content.xml", "<office/>"}};
    EXPECT_EQ(
        ReadPackage("sheet.odt", not_word, 0),
        Native("sheet.odt", tamblix::documents::testing::BuildZip(not_word), WrapMode::wmEquation));
    // The main part named but not unpackable: the document cannot be read.
    const Shown unpackable =
        ReadPackage("paper.docx", tamblix::web::testing::DocxEntries(), 0, {"word/document.xml"});
    // With the main part gone there are no formulas to show, so the reason moves from the result
    // to the status line.
    EXPECT_FALSE(unpackable.result);
    EXPECT_NE(unpackable.status.find("method 99"), std::string::npos) << unpackable.status;
}

// What the page zips again: the status line, the entries rewritten with
// their bytes, the entries left out.
struct WrittenBack {
    std::string status;
    std::map<std::string, std::string> rewritten;
    std::set<std::string> dropped;
};

// Reads back a result of three fields: the status, a NUL, the names of rewritten entries, a NUL,
// the names of dropped ones. With "Saved", NUL, "a", LF, NUL, "b", LF the status length is 5, the
// second NUL is at 8, "a" was rewritten and "b" dropped.
WrittenBack WritePackage(std::string_view name, const Entries& entries,
                         const std::set<std::string>& failing = {},
                         std::set<std::string>* asked = nullptr)
{
    const std::uint32_t status = HandOverPackage(
        entries,
        [&] {
            SetName(name);
            return tamblix_write_package();
        },
        failing, asked);
    const std::u16string all(tamblix_result(), tamblix_result_length());
    WrittenBack written{tamblix::form::Utf8(all.substr(0, status)), {}, {}};
    // A status with nothing after it means that nothing was written, as when saving fails.
    if (all.size() == status)
        return written;
    const std::size_t dropped = all.find(u'\0', status + 1);
    EXPECT_NE(dropped, std::u16string::npos);
    const auto names_in = [&all](std::size_t from, std::size_t to) {
        std::vector<std::string> names;
        for (std::size_t at = from; at < to;) {
            const std::size_t end = all.find(u'\n', at);
            EXPECT_LT(end, to) << "a name not ended by LF";
            names.push_back(tamblix::form::Utf8(all.substr(at, end - at)));
            // If no LF is found, end is npos and adding 1 would wrap to 0; the smaller of the two
            // ends the loop.
            at = std::min(end, to) + 1;
        }
        return names;
    };
    const std::vector<std::string> names = names_in(status + 1, dropped);
    for (const std::string& entry : names_in(dropped + 1, all.size()))
        written.dropped.insert(entry);
    for (std::uint32_t i = 0; i < names.size(); ++i) {
        // The index is the name's place in the rewritten list. The call returns the length, and
        // the bytes are copied out before the next part is asked for.
        const std::uint32_t length = tamblix_written_part(i);
        written.rewritten[names[i]] =
            std::string(reinterpret_cast<const char*>(tamblix_bytes()), length);
    }
    return written;
}

// The page writes a document back as the windows do: each entry the module
// rewrites is what the windows' zip holds, each it leaves out is gone there,
// the others are copied.
TEST(Files, AWordDocumentWrittenBackPartByPartIsWhatItsZipWritesBack)
{
    using tamblix::documents::ZipArchive;
    const auto entries = tamblix::web::testing::DocxEntries();
    const std::string zip = tamblix::documents::testing::BuildZip(entries);
    // The expected outcome comes from the library working on the whole zip in one go; the module
    // must reach the same one entry by entry.
    const tamblix::documents::OfficeMathDocument native =
        tamblix::documents::WriteBackOfficeMath(zip);
    ASSERT_TRUE(native.ok()) << native.error;
    ZipArchive expected(native.docx);

    std::set<std::string> asked;
    const WrittenBack written = WritePackage("paper (Office Math).docx", entries, {}, &asked);
    EXPECT_EQ(written.status,
              tamblix::form::FillIn(tamblix::form::kEnglish.savedUnreadable,
                                    {{"file", "paper (Office Math).docx"},
                                     {"count", std::to_string(native.replaced)},
                                     {"unreadable", std::to_string(native.unreadable.size())}}));
    // Four of the five objects become formulas; the damaged one is counted as unreadable.
    EXPECT_EQ(native.replaced, 4U);
    EXPECT_TRUE(written.rewritten.contains("word/document.xml"));
    EXPECT_TRUE(written.dropped.contains("word/embeddings/oleObject1.bin"));
    for (const auto& entry : entries) {
        SCOPED_TRACE(entry.name);
        const ZipArchive::Entry* there = expected.Find(entry.name);
        // Checked both ways: an entry is missing from the library's zip exactly when the module
        // names it as dropped.
        EXPECT_EQ(there == nullptr, written.dropped.contains(entry.name));
        std::string bytes;
        std::string error;
        if (there == nullptr || !expected.Extract(*there, bytes, error))
            continue;
        const auto rewritten = written.rewritten.find(entry.name);
        // An entry that the module does not name as rewritten must have its source bytes in the
        // library's zip, since the page copies it unchanged.
        EXPECT_EQ(bytes, rewritten != written.rewritten.end() ? rewritten->second : entry.data);
    }
    // The objects are unpacked for it, never the picture.
    EXPECT_EQ(
        asked,
        (std::set<std::string>{"word/embeddings/oleObject1.bin", "word/embeddings/oleObject2.bin",
                               "word/embeddings/oleObject3.bin", "word/embeddings/oleObject4.bin",
                               "word/embeddings/oleObject5.bin"}));
}

TEST(Files, OnlyAWordDocumentReadWholeIsSavable)
{
    // The .docx and .pptx samples are not read here, so for them the check repeats the answer for
    // the file before.
    for (const auto& [name, bytes] : tamblix::web::testing::SampleFiles()) {
        if (!name.ends_with(".docx") && !name.ends_with(".pptx"))
            ReadFile(name, bytes, 0);
        EXPECT_EQ(tamblix_savable(), 0U) << name;
    }
    // One damaged object does not stand in the way: being savable depends on the package and its
    // main part, not on every formula.
    ReadPackage("paper.docx", tamblix::web::testing::DocxEntries(), 0);
    EXPECT_EQ(tamblix_savable(), 1U);
    ReadPackage("slides.pptx", tamblix::web::testing::PptxEntries(), 0);
    EXPECT_EQ(tamblix_savable(), 0U);
    ReadPackage("paper.docx", tamblix::web::testing::DocxEntries(), 0);
    // Follows a good read on purpose: the failed one must take back the 1 that the read before it
    // had set.
    ReadPackage("paper.docx", tamblix::web::testing::DocxEntries(), 0, {"word/document.xml"});
    EXPECT_EQ(tamblix_savable(), 0U);
}

TEST(Files, AWriteBackThatFailsSaysWhyAsTheWindowsDo)
{
    // An object the page could not unpack stays as it was; a main part it
    // could not unpack saves nothing.
    const WrittenBack one_left = WritePackage("a.docx", tamblix::web::testing::DocxEntries(),
                                              {"word/embeddings/oleObject2.bin"});
    // Two of the five objects are left as they were, the second for want of its bytes and the
    // third because its data is damaged, so 3 are counted as written.
    EXPECT_EQ(one_left.status,
              tamblix::form::FillIn(tamblix::form::kEnglish.savedUnreadable,
                                    {{"file", "a.docx"}, {"count", "3"}, {"unreadable", "2"}}));
    const WrittenBack none =
        WritePackage("b.docx", tamblix::web::testing::DocxEntries(), {"word/document.xml"});
    EXPECT_EQ(none.status,
              tamblix::form::FillIn(tamblix::form::kEnglish.saveFailed,
                                    {{"file", "b.docx"}, {"reason", "it is packed by method 99"}}));
    EXPECT_TRUE(none.rewritten.empty());
    TextsFor(u"zh-CN");
    // Slides under a .docx name: the contents decide, not the name. The sentence is in the
    // language picked, while the reason inside it stays in English.
    const WrittenBack chinese = WritePackage("c.docx", tamblix::web::testing::PptxEntries());
    EXPECT_EQ(
        chinese.status,
        tamblix::form::FillIn(tamblix::form::kSimplifiedChinese.saveFailed,
                              {{"file", "c.docx"}, {"reason", "no Word document in the package"}}));
    // Back to English, because the choice outlives the test and the other file tests compare with
    // English texts.
    TextsFor(u"en");
}

TEST(Files, AreSpokenOfInTheLanguageTheTextsPicked)
{
    using tamblix::form::kTraditionalChinese;
    TextsFor(u"zh-TW");
    const std::string rtf = tamblix::web::testing::Rtf();
    // The module takes its language from the earlier texts call, whereas Native has to be given
    // it; nothing in the read itself says which language to use.
    EXPECT_EQ(ReadFile("paper.rtf", rtf, 0),
              Native("paper.rtf", rtf, WrapMode::wmEquation, kTraditionalChinese));
    EXPECT_EQ(ReadFile("notes.txt", "text", 0).status,
              tamblix::form::FillIn(kTraditionalChinese.notFormulaFile, {{"file", "notes.txt"}}));
    TextsFor(u"en");
}

} // namespace
