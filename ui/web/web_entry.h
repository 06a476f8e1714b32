// The web page's way into the conversion: the functions the WebAssembly module
// exports, and nothing else (the module imports nothing). JavaScript strings
// are UTF-16, so the page moves code units in and out unchanged, lone
// surrogates included; no text is decoded or encoded on the way.
//
// One conversion: tamblix_reserve(n), write n units at the returned address,
// tamblix_convert(mode), then read tamblix_result_length() units at
// tamblix_result(). The texts come the same way, with tamblix_texts(). Addresses stay valid until
// the next call that changes the buffer they point into.
#pragma once

#include <cstdint>

#if defined(__wasm__)
#define TAMBLIX_EXPORT(name) __attribute__((export_name(name)))
#else
#define TAMBLIX_EXPORT(name)
#endif

extern "C" {

// Makes the input buffer hold units code units and returns its address.
TAMBLIX_EXPORT("tamblix_reserve") char16_t* tamblix_reserve(std::uint32_t units);

// Converts the input buffer. mode counts the wrapping choices in the window's
// left-to-right order: 0 equation, 1 "$$", 2 "$", 3 none; any other value
// means none, as the window falls back to it. Returns the result's length.
TAMBLIX_EXPORT("tamblix_convert") std::uint32_t tamblix_convert(std::uint32_t mode);

TAMBLIX_EXPORT("tamblix_result") const char16_t* tamblix_result();
TAMBLIX_EXPORT("tamblix_result_length") std::uint32_t tamblix_result_length();

// The window's texts in the user's language. The page writes the browser's
// languages into the input buffer (tamblix_reserve), most preferred first,
// each ended or separated by LF, and calls tamblix_texts; the block is then
// at tamblix_result(): entries "name" TAB "text", each ended by U+0000, "lang"
// the texts' BCP 47 tag, the instructions' lines joined with LF. Returns the
// block's length.
TAMBLIX_EXPORT("tamblix_texts") std::uint32_t tamblix_texts();
}
