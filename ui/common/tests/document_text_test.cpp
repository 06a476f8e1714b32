#include "DocumentText.h"
#include "Languages.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

using tamblix::documents::ContainerKind;
using tamblix::documents::DocumentFormulas;
using tamblix::documents::Formula;
using tamblix::form::kEnglish;
using tamblix::form::kSimplifiedChinese;
using tamblix::form::ViewDocument;

Formula Converted(bool display, std::string latex)
{
    Formula formula;
    formula.display = display;
    formula.latex = std::move(latex);
    return formula;
}

Formula Display(std::string latex)
{
    return Converted(true, std::move(latex));
}

Formula Inline(std::string latex)
{
    return Converted(false, std::move(latex));
}

Formula Blank()
{
    Formula formula;
    formula.empty = true;
    return formula;
}

Formula Broken(std::string reason)
{
    Formula formula;
    formula.error = std::move(reason);
    return formula;
}

DocumentFormulas Document(ContainerKind kind, std::vector<Formula> formulas = {},
                          std::string error = {})
{
    DocumentFormulas document;
    document.kind = kind;
    document.formulas = std::move(formulas);
    document.error = std::move(error);
    return document;
}

TEST(ViewDocument, DocumentListsEveryFormulaUnderItsCount)
{
    const DocumentFormulas document =
        Document(ContainerKind::Docx,
                 {Display("\\begin{equation}\r\nx^2\r\n\\end{equation}"), Inline("$y$"),
                  Broken("record 7 at byte 112: unknown tag"), Blank(), Inline("z")});
    const auto view = ViewDocument(document, u"thesis.docx", kEnglish);
    ASSERT_TRUE(view.result);
    EXPECT_EQ(*view.result,
              "% thesis.docx: 5 formulas\n"
              "\n"
              "\\begin{equation}\nx^2\n\\end{equation}\n"
              "\n"
              "$y$\n"
              "\n"
              "% formula 3 could not be read: record 7 at byte 112: unknown tag\n"
              "\n"
              "% formula 4 is empty (a blank equation object)\n"
              "\n"
              "z");
    EXPECT_EQ(view.status, "thesis.docx: 5 formulas");
    EXPECT_EQ(ViewDocument(Document(ContainerKind::EquationObject, {Blank()}), u"eq.bin", kEnglish)
                  .result,
              "% formula 1 is empty (a blank equation object)");
}

TEST(ViewDocument, FileThatBreaksOffKeepsWhatWasFoundAndSaysWhy)
{
    const DocumentFormulas document =
        Document(ContainerKind::Rtf, {Display("$$a$$")}, "unexpected end of file");
    const auto view = ViewDocument(document, u"paper.rtf", kSimplifiedChinese);
    ASSERT_TRUE(view.result);
    EXPECT_EQ(*view.result,
              "% paper.rtf：1 个公式\n\n$$a$$\n\n% 文件其余部分无法读取：unexpected end of file");
}

TEST(ViewDocument, OneFormulaFilesShowTheFormulaAlone)
{
    for (const ContainerKind kind :
         {ContainerKind::EquationObject, ContainerKind::MathTypeEps, ContainerKind::MathTypeWmf}) {
        const DocumentFormulas file =
            Document(kind, {Display("\\begin{equation}\r\n\\frac{a}{b}\r\n\\end{equation}")});
        const auto view = ViewDocument(file, u"eq.bin", kEnglish);
        ASSERT_TRUE(view.result);
        EXPECT_EQ(*view.result, "\\begin{equation}\n\\frac{a}{b}\n\\end{equation}");
        EXPECT_EQ(view.status, "eq.bin: 1 formula");
    }
}

// Nothing to show: the result box keeps its text and the status line says why.
TEST(ViewDocument, NothingToShowLeavesTheResultAndSaysWhy)
{
    struct Case {
        const char* name;
        DocumentFormulas document;
        std::string status;
    };
    DocumentFormulas cancelled = Document(ContainerKind::Docx);
    cancelled.cancelled = true;
    DocumentFormulas pdf = Document(ContainerKind::NotRecognised);
    pdf.seems = tamblix::documents::UnreadKind::Pdf;
    const std::vector<Case> cases{
        {"plain text", Document(ContainerKind::NotRecognised),
         "a.txt is neither a Word, PowerPoint or RTF document nor a MathType equation, EPS or WMF "
         "file."},
        {"a PDF file", pdf,
         "a.txt seems to be a PDF file, neither a Word, PowerPoint or RTF document nor a MathType "
         "equation, EPS or WMF file."},
        {"document without formulas", Document(ContainerKind::Docx),
         "a.txt holds no MathType formulas."},
        {"corrupt document", Document(ContainerKind::Doc, {}, "bad sector chain"),
         "a.txt could not be read: bad sector chain"},
        {"equation object without its data",
         Document(ContainerKind::EquationObject, {Broken("no Equation Native stream")}),
         "a.txt could not be read: no Equation Native stream"},
        {"cancelled", cancelled, "Reading a.txt was cancelled."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto view = ViewDocument(c.document, u"a.txt", kEnglish);
        EXPECT_FALSE(view.result);
        EXPECT_EQ(view.status, c.status);
    }
}

// A line break in a name or a reason would end the LaTeX comment early and
// leave the rest of the line as LaTeX.
TEST(ViewDocument, NamesAndReasonsStayOnTheirCommentLine)
{
    const DocumentFormulas document = Document(ContainerKind::Docx, {Broken("x\ny")},
                                               "a\r\nb\xE2\x80\xA8"
                                               "c");
    const auto view = ViewDocument(document, u"two\nlines {count}.docx", kEnglish);
    ASSERT_TRUE(view.result);
    EXPECT_EQ(*view.result,
              "% two lines {count}.docx: 1 formula\n"
              "\n"
              "% formula 1 could not be read: x y\n"
              "\n"
              "% the rest of the file could not be read: a  b c");
}

TEST(ProgressText, CountsGroupedOnceTheTotalIsKnown)
{
    EXPECT_EQ(tamblix::form::ProgressText(u"thesis.docx", 1200, 5000, kEnglish),
              "Reading thesis.docx: 1,200 of 5,000 formulas");
    EXPECT_EQ(tamblix::form::ProgressText(u"thesis.docx", 0, 0, kEnglish),
              "Reading thesis.docx\xE2\x80\xA6");
}

TEST(GroupedNumber, ThousandsSeparated)
{
    using tamblix::form::GroupedNumber;
    EXPECT_EQ(GroupedNumber(0), "0");
    EXPECT_EQ(GroupedNumber(999), "999");
    EXPECT_EQ(GroupedNumber(1000), "1,000");
    EXPECT_EQ(GroupedNumber(1234567), "1,234,567");
}

TEST(Utf8, SurrogatePairsJoinedLoneOnesReplaced)
{
    EXPECT_EQ(tamblix::form::Utf8(u"a\u00E9\u4E2D\U0001D465"),
              "a\xC3\xA9\xE4\xB8\xAD\xF0\x9D\x91\xA5");
    EXPECT_EQ(tamblix::form::Utf8(std::u16string_view(u"\xD800x\xDC00", 3)),
              "\xEF\xBF\xBDx\xEF\xBF\xBD");
}

// A translation that drops a field would show the bare pattern's words
// without the file or the reason it is about.
TEST(Languages, EveryPatternNamesItsFields)
{
    for (const tamblix::form::LanguageTexts* texts : tamblix::form::kLanguages) {
        SCOPED_TRACE(tamblix::form::Utf8(texts->tag));
        // One name for every kind of file refused.
        EXPECT_EQ(texts->fileKinds.size(),
                  static_cast<std::size_t>(tamblix::documents::UnreadKind::Binary) + 1);
        const std::vector<std::pair<std::u16string_view, std::vector<std::u16string_view>>>
            patterns{
                {texts->formulaCount, {u"{file}", u"{count}"}},
                {texts->oneFormulaCount, {u"{file}"}},
                {texts->formulaUnreadable, {u"{number}", u"{reason}"}},
                {texts->formulaEmpty, {u"{number}"}},
                {texts->unreadFile, {u"{file}", u"{kind}"}},
                {texts->restUnreadable, {u"{reason}"}},
                {texts->readingFile, {u"{file}"}},
                {texts->readingProgress, {u"{file}", u"{done}", u"{total}"}},
                {texts->readingCancelled, {u"{file}"}},
                {texts->notFormulaFile, {u"{file}"}},
                {texts->noFormulas, {u"{file}"}},
                {texts->fileUnreadable, {u"{file}", u"{reason}"}},
                {texts->fileTooLarge, {u"{file}", u"{megabytes}"}},
            };
        for (const auto& [pattern, fields] : patterns) {
            for (const std::u16string_view field : fields)
                EXPECT_NE(pattern.find(field), std::u16string_view::npos)
                    << tamblix::form::Utf8(pattern) << " lacks " << tamblix::form::Utf8(field);
        }
    }
}

} // namespace
