// A small .docx writer for the filter's tests and the documents benchmark:
// paragraphs of text and embedded equation objects, each part deflated as
// Word writes them; put together with the documents tests' builders.
#pragma once

#include "document_builder.h"
#include "zip_builder.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tamblix::testing_docx {

class DocxWriter {
public:
    // An equation alone in its paragraph: a display formula.
    void AddDisplay(std::string object)
    {
        body_ += documents::testing::Paragraph(Object(std::move(object)));
    }

    // An equation between words: an inline formula.
    void AddInline(std::string_view before, std::string object, std::string_view after)
    {
        using documents::testing::Run;
        body_ +=
            documents::testing::Paragraph(Run(before) + Object(std::move(object)) + Run(after));
    }

    // Word's own equation, given as the content of its m:oMath: alone in its
    // paragraph as Word's display equation, or between words.
    void AddOfficeMath(std::string_view math, bool display)
    {
        using documents::testing::Run;
        const std::string omath = "<m:oMath>" + std::string(math) + "</m:oMath>";
        body_ += "<w:p xmlns:m=\"http://schemas.openxmlformats.org/officeDocument/2006/math\">"
            + (display ? "<m:oMathPara>" + omath + "</m:oMathPara>" : Run("so ") + omath)
            + "</w:p>";
    }

    void AddText(std::string_view text)
    {
        body_ += documents::testing::Paragraph(documents::testing::Run(text));
    }

    // The whole file.
    std::string Build() const
    {
        namespace t = documents::testing;
        std::vector<t::ZipEntrySpec> entries{
            {"[Content_Types].xml", "<Types/>", true},
            {"_rels/.rels", t::PackageRelationships(), true},
            {"word/document.xml", t::WordPart("document", "<w:body>" + body_ + "</w:body>"), true},
            {"word/_rels/document.xml.rels", t::Relationships(relationships_), true},
        };
        for (std::size_t i = 0; i < objects_.size(); ++i)
            entries.emplace_back("word/embeddings/oleObject" + std::to_string(i + 1) + ".bin",
                                 objects_[i], true);
        return t::BuildZip(entries);
    }

private:
    std::string Object(std::string object)
    {
        objects_.push_back(std::move(object));
        const std::string n = std::to_string(objects_.size());
        relationships_.emplace_back("rIdObj" + n, "oleObject embeddings/oleObject" + n + ".bin");
        return documents::testing::ObjectRun("rIdObj" + n, "Equation.DSMT4");
    }

    std::string body_;
    std::vector<std::string> objects_;
    std::vector<std::pair<std::string, std::string>> relationships_;
};

} // namespace tamblix::testing_docx
