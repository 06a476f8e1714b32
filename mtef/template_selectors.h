// MathType's template selectors and the variation bits more than one writer
// reads, as version 5 numbers them.
#pragma once

#include <cstdint>

namespace tamblix::mtef {

enum TemplateSelector : std::uint8_t {
    tmANGLE = 0,
    tmPAREN,
    tmBRACE,
    tmBRACK,
    tmBAR,
    tmDBAR,
    tmFLOOR,
    tmCEILING,
    tmOBRACK,
    tmINTERVAL,
    tmROOT,
    tmFRACT,
    tmUBAR,
    tmOBAR,
    tmARROW,
    tmINTEG,
    tmSUM,
    tmPROD,
    tmCOPROD,
    tmUNION,
    tmINTER,
    tmINTOP,
    tmSUMOP,
    tmLIM,
    tmHBRACE,
    tmHBRACK,
    tmLDIV,
    tmSUB,
    tmSUP,
    tmSUBSUP,
    tmDIRAC,
    tmVEC,
    tmTILDE,
    tmHAT,
    tmARC,
    tmJSTATUS,
    tmSTRIKE,
    tmBOX,
};

// Limits of big operators and of tmLIM: a lower one, an upper one, and
// whether they stand under and over the operator rather than beside it.
inline constexpr std::uint16_t tvBO_LOWER = 0x10;
inline constexpr std::uint16_t tvBO_UPPER = 0x20;
inline constexpr std::uint16_t tvBO_SUM = 0x40;

} // namespace tamblix::mtef
