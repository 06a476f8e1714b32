// Small documents built in the tests: the parts of a .docx, an RTF file with
// equation objects, MathType's EPS and WMF files.
#pragma once

#include "compound_file_builder.h"
#include "mtef_text.h"
#include "zip_builder.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tamblix::documents::testing {

// MTEF-like bytes told apart by a label; the readers pass MTEF on unread.
inline std::string Mtef(std::string_view label)
{
    // The length 5 is given because the third byte is zero: read as a plain C string, the prefix
    // would end after two bytes. The zero after DSMT6 is added as a char for the same reason. The
    // label follows with no terminator, so Mtef("a") has 5 + 5 + 1 + 1 = 12 bytes.
    return std::string("\x05\x01\x00\x06\x09", 5) + "DSMT6" + '\0' + std::string(label);
}

// ---- .docx

inline constexpr std::string_view kWordNamespaces =
    R"( xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main")"
    R"( xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships")"
    R"( xmlns:o="urn:schemas-microsoft-com:office:office" xmlns:v="urn:schemas-microsoft-com:vml")"
    R"( xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006")"
    R"( xmlns:wps="http://schemas.microsoft.com/office/word/2010/wordprocessingShape")"
    R"( xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main")";

// The root is named without its prefix and serves for both the start and the end tag. All the
// prefixes are declared on it, so the fragments from Run, ObjectRun and Paragraph need none of
// their own. The body goes in as it stands and must be well-formed.
inline std::string WordPart(std::string_view root, std::string_view body)
{
    return R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
           "\r\n<w:"
        + std::string(root) + std::string(kWordNamespaces) + ">" + std::string(body)
        + "</w:" + std::string(root) + ">";
}

// The text is not escaped, so a caller writes &amp; itself. The preserve attribute marks the
// spaces at the ends of texts such as "See " as meant.
inline std::string Run(std::string_view text)
{
    return R"(<w:r><w:t xml:space="preserve">)" + std::string(text) + "</w:t></w:r>";
}

// Just the relationship id and the ProgID vary. The shape's id and the ObjectID are the same in
// each run, so tests tell objects apart by r:id and by the label in the embedded data.
inline std::string ObjectRun(std::string_view relationship_id, std::string_view prog_id)
{
    // An empty prog_id leaves the attribute out rather than writing it empty, which gives an
    // object whose class can be learnt from its embedded data alone.
    const std::string prog = prog_id.empty() ? "" : R"( ProgID=")" + std::string(prog_id) + R"(")";
    return R"(<w:r><w:object w:dxaOrig="300" w:dyaOrig="200"><v:shape id="_x0000_i1025" )"
           R"(style="width:15pt;height:10pt"><v:imagedata r:id="rIdImage" o:title=""/></v:shape>)"
           R"(<o:OLEObject Type="Embed")"
        + prog + R"( ShapeID="_x0000_i1025" DrawAspect="Content" ObjectID="_1" r:id=")"
        + std::string(relationship_id) + R"("/></w:object></w:r>)";
}

// Every paragraph is centred, including those whose equations are expected to be inline, so
// alignment cannot be what tells display from inline in these tests.
inline std::string Paragraph(std::string_view content)
{
    return "<w:p><w:pPr><w:jc w:val=\"center\"/></w:pPr>" + std::string(content) + "</w:p>";
}

// Each pair is an id and a string of type and target parted by a space. The type is the last step
// of the type URI: "header header1.xml" gives a Type ending in /header and the Target header1.xml.
inline std::string
Relationships(const std::vector<std::pair<std::string, std::string>>& id_type_target)
{
    std::string out =
        R"(<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)";
    for (const auto& [id, type_target] : id_type_target) {
        // The first space parts the two. Without one, find gives npos and npos + 1 wraps to 0, so
        // the whole string would be both type and target.
        const std::size_t space = type_target.find(' ');
        out += R"(<Relationship Id=")" + id
            + R"(" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/)"
            + type_target.substr(0, space) + R"(" Target=")" + type_target.substr(space + 1)
            + R"("/>)";
    }
    return out + "</Relationships>";
}

inline std::string PackageRelationships()
{
    return Relationships({{"rId1", "officeDocument word/document.xml"}});
}

// ---- .pptx

inline constexpr std::string_view kSlideNamespaces =
    R"( xmlns:p="http://schemas.openxmlformats.org/presentationml/2006/main")"
    R"( xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main")"
    R"( xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships")"
    R"( xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006")"
    R"( xmlns:v="urn:schemas-microsoft-com:vml")";

// A presentation listing its slides by relationship id, in that order.
inline std::string Presentation(const std::vector<std::string>& slide_ids)
{
    std::string list;
    // PresentationML slide ids start at 256. The number just has to differ from slide to slide;
    // the r:id beside it is what leads to the slide's part.
    unsigned number = 256;
    for (const std::string& id : slide_ids)
        list += R"(<p:sldId id=")" + std::to_string(number++) + R"(" r:id=")" + id + R"("/>)";
    return R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?><p:presentation)"
        + std::string(kSlideNamespaces) + "><p:sldMasterIdLst/><p:sldIdLst>" + list
        + R"(</p:sldIdLst><p:sldSz cx="9144000" cy="6858000"/></p:presentation>)";
}

// The shapes go in after the tree's own group properties, in the order given. They are unescaped
// markup, such as SlideObject, SlideGroup and SlideTextShape return.
inline std::string Slide(std::string_view shapes)
{
    return R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?><p:sld)"
        + std::string(kSlideNamespaces)
        + R"(><p:cSld><p:spTree><p:nvGrpSpPr><p:cNvPr id="1" name=""/><p:cNvGrpSpPr/><p:nvPr/>)"
          R"(</p:nvGrpSpPr><p:grpSpPr/>)"
        + std::string(shapes) + "</p:spTree></p:cSld></p:sld>";
}

// An object on a slide as PowerPoint writes it: its frame at (x, y), the
// object twice over, for readers that know VML and for those that do not.
inline std::string SlideObject(std::string_view relationship_id, long x, long y,
                               std::string_view prog_id = "Equation.DSMT4")
{
    const std::string prog = prog_id.empty() ? "" : R"( progId=")" + std::string(prog_id) + R"(")";
    // The element is left open here, since its two uses differ: the Choice closes it at once, the
    // Fallback first puts a picture inside it.
    const std::string object = R"(<p:oleObj name="Equation" r:id=")" + std::string(relationship_id)
        + R"(" imgW="1000" imgH="500")" + prog + R"(><p:embed/>)";
    // The frame's a:off alone carries x and y. The picture in the Fallback has an offset of (0,
    // 0), so a reader that took its place from there would put every object at the origin. Both
    // branches name the same relationship, so reading both would count the object twice.
    return R"(<p:graphicFrame><p:nvGraphicFramePr><p:cNvPr id="4" name="Object 3"/>)"
           R"(<p:cNvGraphicFramePr/><p:nvPr/></p:nvGraphicFramePr><p:xfrm><a:off x=")"
        + std::to_string(x) + R"(" y=")" + std::to_string(y)
        + R"("/><a:ext cx="914400" cy="457200"/></p:xfrm><a:graphic>)"
          R"(<a:graphicData uri="http://schemas.openxmlformats.org/presentationml/2006/ole">)"
          R"(<mc:AlternateContent><mc:Choice Requires="v">)"
        + object + R"(</p:oleObj></mc:Choice><mc:Fallback>)" + object
        + R"(<p:pic><p:nvPicPr><p:cNvPr id="0" name=""/><p:cNvPicPr/><p:nvPr/></p:nvPicPr>)"
          R"(<p:blipFill><a:blip r:embed="rIdImage"/></p:blipFill><p:spPr><a:xfrm>)"
          R"(<a:off x="0" y="0"/><a:ext cx="914400" cy="457200"/></a:xfrm></p:spPr></p:pic>)"
          R"(</p:oleObj></mc:Fallback></mc:AlternateContent></a:graphicData></a:graphic>)"
          R"(</p:graphicFrame>)";
}

// A group whose children are placed in its own coordinates: (0, 0) to
// (child_size, child_size) fill its frame of size at (x, y).
inline std::string SlideGroup(long x, long y, long size, long child_size, std::string_view shapes)
{
    // Writes one element with two numeric attributes; the four corners of the group's transform
    // differ just in tag, attribute names and values.
    const auto point = [](std::string_view tag, std::string_view a, std::string_view b, long u,
                          long v) {
        return "<a:" + std::string(tag) + " " + std::string(a) + "=\"" + std::to_string(u) + "\" "
            + std::string(b) + "=\"" + std::to_string(v) + "\"/>";
    };
    // A child at u lands at x + u * size / child_size. With x = 1000, size = 200 and child_size =
    // 100, a child at 50 lands at 1100. A child_size of 0 would leave no scale to work with.
    return R"(<p:grpSp><p:nvGrpSpPr><p:cNvPr id="9" name="Group"/><p:cNvGrpSpPr/><p:nvPr/>)"
           R"(</p:nvGrpSpPr><p:grpSpPr><a:xfrm>)"
        + point("off", "x", "y", x, y) + point("ext", "cx", "cy", size, size)
        + point("chOff", "x", "y", 0, 0) + point("chExt", "cx", "cy", child_size, child_size)
        + "</a:xfrm></p:grpSpPr>" + std::string(shapes) + "</p:grpSp>";
}

// A text shape at (x, y) whose paragraph holds content (a:r runs and
// SlideMath), as PowerPoint writes one with Word's own equations: the shape
// twice over, the second for readers without them, holding the text alone.
inline std::string SlideTextShape(long x, long y, std::string_view content,
                                  std::string_view fallback_text)
{
    // Both copies get the same place and size, so whichever branch is read, just the paragraph's
    // content differs.
    const auto shape = [&](std::string_view paragraph) {
        return R"(<p:sp><p:nvSpPr><p:cNvPr id="5" name="TextBox 4"/><p:cNvSpPr txBox="1"/>)"
               R"(<p:nvPr/></p:nvSpPr><p:spPr><a:xfrm><a:off x=")"
            + std::to_string(x) + R"(" y=")" + std::to_string(y)
            + R"("/><a:ext cx="914400" cy="457200"/></a:xfrm></p:spPr><p:txBody><a:bodyPr/>)"
              R"(<a:lstStyle/><a:p>)"
            + std::string(paragraph) + "</a:p></p:txBody></p:sp>";
    };
    // The a14 prefix is declared here because kSlideNamespaces lacks it; the a14:m elements of
    // SlideMath rely on this declaration.
    return R"(<mc:AlternateContent xmlns:a14="http://schemas.microsoft.com/office/drawing/2010/main">)"
           R"(<mc:Choice Requires="a14">)"
        + shape(content) + "</mc:Choice><mc:Fallback>"
        + shape("<a:r><a:rPr/><a:t>" + std::string(fallback_text) + "</a:t></a:r>")
        + "</mc:Fallback></mc:AlternateContent>";
}

inline std::string SlideRun(std::string_view text)
{
    return R"(<a:r><a:rPr lang="en-US"/><a:t>)" + std::string(text) + "</a:t></a:r>";
}

// Word's own equation in a slide's paragraph, in an m:oMathPara or not.
inline std::string SlideMath(std::string_view text, bool math_paragraph)
{
    // The slide's root does not declare the m prefix, so the outermost math element must:
    // m:oMathPara when there is one, m:oMath otherwise.
    constexpr std::string_view kMath =
        R"( xmlns:m="http://schemas.openxmlformats.org/officeDocument/2006/math")";
    const std::string math = "<m:oMath" + std::string(math_paragraph ? "" : kMath)
        + R"(><m:r><a:rPr lang="en-US" i="1"/><m:t>)" + std::string(text)
        + "</m:t></m:r></m:oMath>";
    if (!math_paragraph)
        return "<a14:m>" + math + "</a14:m>";
    return "<a14:m><m:oMathPara" + std::string(kMath) + ">" + math + "</m:oMathPara></a14:m>";
}

// The relationship type is the one PackageRelationships uses for Word; the target alone differs.
inline std::string PresentationRelationships()
{
    return Relationships({{"rId1", "officeDocument ppt/presentation.xml"}});
}

// ---- RTF

inline std::string Hex(std::string_view bytes, std::size_t line = 64)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    for (std::size_t k = 0; k < bytes.size(); ++k) {
        // The break goes before a byte and not after it, so the output neither starts nor ends
        // with one: 130 bytes at 64 a line break before bytes 64 and 128. The line length counts
        // bytes, not digits, and must not be 0.
        if (k > 0 && k % line == 0)
            out += "\r\n";
        // Without the cast a byte from 0x80 up could be negative where char is signed, and its
        // shift would index before the digits.
        const auto b = static_cast<unsigned char>(bytes[k]);
        out += kDigits[b >> 4];
        out += kDigits[b & 15];
    }
    return out;
}

// The OLE 1.0 wrapper of RTF's object data around a compound file.
inline std::string Ole1(std::string_view class_name, std::string_view native)
{
    using builder_detail::Append;
    std::string out;
    Append(out, 0x00000501, 4);
    Append(out, 2, 4);
    // The length counts the closing zero: "Equation.3" has 10 characters and is written as 11.
    Append(out, class_name.size() + 1, 4);
    out += class_name;
    out += '\0';
    Append(out, 0, 4); // topic
    Append(out, 0, 4); // item
    // Unlike the class name, the native data has no terminator, and its length is the exact number
    // of bytes.
    Append(out, native.size(), 4);
    out += native;
    return out;
}

inline std::string RtfObject(std::string_view class_name, std::string_view data)
{
    std::string out = R"({\object\objemb\objw300\objh200)";
    // An empty class name leaves out the whole group, not just the name in it.
    if (!class_name.empty())
        out += R"({\*\objclass )" + std::string(class_name) + "}";
    out += R"({\*\objdata )"
           "\r\n"
        + Hex(data) + "\r\n}";
    // The result picture holds hex digits too, outside the objdata group, so a reader must not run
    // on into them. The three braces close the picture, the result and the object.
    out += R"({\result {\pict\wmetafile8\picw300\pich200 0100090000)"
           "\r\n"
           R"(ffff}}})";
    return out;
}

// Wraps from the inside out: MTEF in a compound file, that in OLE 1.0 data, that in hex. The class
// name is handed to all three layers, so they agree.
inline std::string RtfEquation(std::string_view label,
                               std::string_view class_name = "Equation.DSMT4")
{
    return RtfObject(class_name, Ole1(class_name, BuildEquationObject(Mtef(label), class_name)));
}

// ---- MathType's EPS and WMF

inline std::string Eps(std::string_view mtef)
{
    return "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 56 29\n%%Creator: MathType\n%%EndComments\n"
        + EncodeMtefText(mtef, "%", 50) + "/MTsave save def\nMTsave restore\n";
}

// A DOS EPS: a binary header, then the PostScript.
inline std::string DosEps(std::string_view postscript)
{
    using builder_detail::Append;
    std::string out = "\xC5\xD0\xD3\xC6";
    // 30 is the header's length and so the place where the PostScript starts.
    Append(out, 30, 4);
    Append(out, postscript.size(), 4);
    // The signature and two numbers make 12 bytes; 18 zeros fill the header, which thus names no
    // preview picture.
    out.append(30 - out.size(), '\0');
    return out + std::string(postscript);
}

// The size is counted in 16-bit words and includes the 3 words of size and function. Five bytes of
// parameters are padded to 6, giving 3 + 3 = 6.
inline std::string WmfRecord(std::uint16_t function, std::string_view parameters)
{
    using builder_detail::Append;
    std::string padded(parameters);
    if (padded.size() % 2 != 0)
        padded += '\0';
    std::string out;
    Append(out, 3 + padded.size() / 2, 4);
    Append(out, function, 2);
    return out + padded;
}

inline std::string WmfComment(std::string_view comment)
{
    using builder_detail::Append;
    std::string parameters;
    Append(parameters, 15, 2); // MFCOMMENT
    // This is the length before WmfRecord pads: a 7-byte comment says 7 though its record holds
    // one zero more, so the length must be taken from here.
    Append(parameters, comment.size(), 2);
    return WmfRecord(0x0626, parameters + std::string(comment));
}

// MathType's data in application comments of at most chunk bytes each.
inline std::vector<std::string> AppsComments(std::string_view mtef, std::size_t chunk)
{
    using builder_detail::Append;
    std::vector<std::string> out;
    // Ten bytes with a chunk of 4 give comments of 4, 4 and 2 bytes; empty MTEF gives none. A
    // chunk of 0 would never advance.
    for (std::size_t at = 0; at < mtef.size(); at += chunk) {
        const std::string_view part = mtef.substr(at, chunk);
        std::string comment = "AppsMFCC";
        Append(comment, 1, 2);
        // The total is repeated in every comment, and the part's own length follows, so a reader
        // can tell when it has them all.
        Append(comment, mtef.size(), 4);
        Append(comment, part.size(), 4);
        comment += std::string("Design Science, Inc.") + '\0';
        comment += part;
        out.push_back(WmfComment(comment));
    }
    return out;
}

inline std::string Wmf(const std::vector<std::string>& records, bool placeable)
{
    using builder_detail::Append;
    std::string out;
    // The placeable header is 22 bytes put in front of the ordinary one; the size given below
    // leaves it out.
    if (placeable) {
        Append(out, 0x9AC6CDD7, 4);
        out.append(18, '\0');
    }
    std::string body;
    for (const std::string& record : records)
        body += record;
    body += WmfRecord(0, ""); // end of file
    Append(out, 1, 2);
    Append(out, 9, 2);
    Append(out, 0x0300, 2);
    // The size is in words and counts the 18-byte header and the closing record. With no records
    // that is (18 + 6) / 2 = 12. It relies on each record having an even length, which WmfRecord
    // sees to.
    Append(out, (18 + body.size()) / 2, 4);
    Append(out, 0, 2);
    Append(out, 0, 4);
    Append(out, 0, 2);
    return out + body;
}

} // namespace tamblix::documents::testing
