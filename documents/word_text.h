// The text of a Word 97-2003 document and the character properties that
// mark its embedded objects: the FIB, the piece table of the table stream
// and the character property pages (CHPX FKPs) of the WordDocument stream.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tamblix::documents {

struct WordPiece {
    std::uint32_t cp_start = 0;
    std::uint32_t cp_end = 0;
    std::uint32_t fc = 0;    // byte offset of the piece's first character
    bool compressed = false; // one byte a character, else UTF-16LE
};

// What the character properties say about an embedded object.
struct ObjectProperties {
    bool has_location = false; // sprmCPicLocation: for OLE 2 objects, the object's id
    std::uint32_t location = 0;
    bool ole2 = false; // sprmCFOLE2
};

// A text box of the main text: where its text lies in Text(), and where the
// shape that shows it is anchored in the main text.
struct TextBoxPlace {
    std::uint32_t cp_start = 0;
    std::uint32_t cp_end = 0;
    std::uint32_t anchor = 0;
};

class WordText {
public:
    // word_document and table are the WordDocument stream and the table
    // stream the FIB names; Error() tells what could not be read.
    WordText(std::string_view word_document, std::string_view table);

    const std::string& Error() const { return error_; }
    // All the text the piece table holds: the main text, then footnotes,
    // headers, comments, endnotes and text boxes.
    const std::u16string& Text() const { return text_; }
    ObjectProperties PropertiesAt(std::uint32_t cp) const;
    // The main text's text boxes whose shape is found, in the order of the
    // text box story; none when the FIB names none or cannot say.
    std::vector<TextBoxPlace> TextBoxes() const;

    // The table stream's name from the FIB, or empty with error set.
    static std::string TableStreamName(std::string_view word_document, std::string& error);

private:
    bool ReadPieces(std::uint32_t fc_clx, std::uint32_t lcb_clx);
    bool ReadText();
    bool ReadCharacterBins(std::uint32_t fc, std::uint32_t lcb);

    std::string_view document_;
    std::string_view table_;
    std::string error_;
    std::vector<WordPiece> pieces_;
    std::u16string text_;
    std::vector<std::uint32_t> bin_fcs_;   // n + 1 file positions
    std::vector<std::uint32_t> bin_pages_; // n page numbers
};

} // namespace tamblix::documents
