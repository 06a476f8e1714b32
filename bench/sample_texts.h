// Texts to measure the conversion on: formulas as the equation editor copies
// them, and shapes chosen to hit every slow path a naive scan would have.
#pragma once

#include <cstddef>
#include <string>

namespace tamblix::bench {

// One formula of the size a user pastes.
std::string TypicalFormula();

// Realistic formulas, one per line, repeated up to exactly size bytes.
std::string RealisticText(std::size_t size);

// The same formulas with "\[" and "\]" on lines of their own, as older editor
// versions copy them: every third line is emptied and deleted.
std::string RealisticOwnLinesText(std::size_t size);

enum class Shape {
    OpenThenCloses,  // "{" then nothing but "}"
    OpensThenCloses, // half "{", then half "}"
    EmptyPairs,      // "{}" repeated
    Markers,         // "\user1" repeated
    Delimiters,      // "\[" repeated
    DeepNesting,     // half "{", one letter, then half "}"
};

// A text of the given shape, exactly size bytes long (all ASCII).
std::string PathologicalText(Shape shape, std::size_t size);

std::u16string Widen(const std::string& text);

} // namespace tamblix::bench
