// The pieces the Office Math reader is made of: the element tree it reads
// the XML into, and the runs of text with their styles.
#pragma once

#include "equation.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tamblix::documents::omml {

struct Element {
    bool math = false; // in the math namespace, transitional or Strict
    bool word = false; // in WordprocessingML's
    std::string local;
    std::string val;  // its m:val (or w:val) attribute
    std::string text; // of m:t and w:t
    std::vector<Element> children;

    // The first child of the math namespace so named, or nullptr.
    const Element* Child(std::string_view name) const;
};

bool IsMath(const Element& element, std::string_view local);

// The whole XML into root; false with error when it is malformed.
bool Parse(std::string_view xml, Element& root, std::string& error);

// The m:val of element's property pr's child name ("fPr", "type"); empty
// when any is absent.
std::string Value(const Element& element, std::string_view pr, std::string_view name);
// The characters of pr's child name's m:val.
std::u32string CharValue(const Element* pr, std::string_view name);
// An on/off property: absent when pr has no such child; on when it has one
// without a value or with any value but "0", "off" and "false".
bool OnOff(const Element* pr, std::string_view name, bool absent = false);

// The characters of a math run (m:r, or Word's w:r inside math), each with the
// typeface its style and script give it. In a function's name, letters are
// upright unless styled otherwise.
void Run(const Element& run, std::vector<mtef::Node>& out, bool function_name, bool word_run);

// Linear-format text Word left unbuilt in items[first...]: "〖...〗" groups,
// "^" and "_" scripts of the item after them; spaces beside operators and at
// the ends dropped.
void BuildUpLinearText(std::vector<mtef::Node>& items, std::size_t first);

// An equation number written "#(3-6)" at the end: the "#" becomes a wide
// space and the number text.
void EquationNumber(std::vector<mtef::Node>& items);

// Removes an equation array row's "&" marks; whether there were any.
bool DropAlignmentMarks(std::vector<mtef::Node>& items);

} // namespace tamblix::documents::omml
