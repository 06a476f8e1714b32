// The web page's way into the conversion: the functions the WebAssembly module
// exports, and nothing else (the module imports nothing). JavaScript strings
// are UTF-16, so the page moves code units in and out unchanged, lone
// surrogates included; no text is decoded or encoded on the way.
//
// One conversion: tamblix_reserve(n), write n units at the returned address,
// tamblix_convert(mode), then read tamblix_result_length() units at
// tamblix_result(). The texts come the same way, with tamblix_texts(). A
// file's bytes go into a byte buffer of their own (tamblix_reserve_bytes).
// Addresses stay valid until the next call that changes the buffer they point
// into.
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

// Makes the byte buffer hold bytes bytes and returns its address.
TAMBLIX_EXPORT("tamblix_reserve_bytes") std::uint8_t* tamblix_reserve_bytes(std::uint32_t bytes);

// A file dropped or opened: its bytes in the byte buffer, its name in the
// input buffer; mode as for tamblix_convert. Its formulas are found,
// translated and converted, and laid out as every window shows a file, in the
// language tamblix_texts picked (English before it is called). The result is
// the status line, then, when the result box is to show a text, U+0000 and
// that text. Returns the status line's length.
TAMBLIX_EXPORT("tamblix_read_file") std::uint32_t tamblix_read_file(std::uint32_t mode);

// The pictures of the formulas of the file read last (tamblix_read_file or
// tamblix_read_package): each readable formula's MathML, a <math> element in
// the MathML namespace, ended by U+0000, in the result. None after
// tamblix_convert: a text has no equation to draw. Returns the length.
TAMBLIX_EXPORT("tamblix_pictures") std::uint32_t tamblix_pictures();

// A Word 2007+ document, whose zip the page unpacks itself (the module has no
// inflate): tamblix_package_clear, then tamblix_package_part for each entry,
// then tamblix_read_package, as often as it asks for more parts.
TAMBLIX_EXPORT("tamblix_package_clear") void tamblix_package_clear();

// One entry of the zip, its name in the input buffer. kind 0: the archive
// lists it, not unpacked yet; 1: its bytes are in the byte buffer; 2: it
// could not be unpacked, and the byte buffer holds why (UTF-8).
TAMBLIX_EXPORT("tamblix_package_part") void tamblix_package_part(std::uint32_t kind);

// Reads the package's formulas, the file's name in the input buffer. When it
// needs parts that are listed but not unpacked, returns
// kTamblixPartsWanted with their names in the result, each ended by LF;
// otherwise answers as tamblix_read_file.
inline constexpr std::uint32_t kTamblixPartsWanted = 0xFFFFFFFF;
TAMBLIX_EXPORT("tamblix_read_package") std::uint32_t tamblix_read_package(std::uint32_t mode);

// Whether the file read last was a Word 2007+ document read without error,
// which tamblix_write_package can write back: 1 or 0.
TAMBLIX_EXPORT("tamblix_savable") std::uint32_t tamblix_savable();

// The package handed over as for tamblix_read_package, written back with
// Word's own equations in place of its MathType objects; the name it is
// saved under in the input buffer. When it needs parts listed but not
// unpacked, returns kTamblixPartsWanted with their names in the result, each
// ended by LF. Otherwise returns the length of the status line, which starts
// the result; when written, U+0000 follows, then the names of the entries
// rewritten, each ended by LF, then U+0000 and those of the entries to leave
// out, each ended by LF. Every other entry stays as it is stored.
TAMBLIX_EXPORT("tamblix_write_package") std::uint32_t tamblix_write_package();

// The index-th entry rewritten by tamblix_write_package, in the byte buffer
// at tamblix_bytes(); returns its length.
TAMBLIX_EXPORT("tamblix_written_part") std::uint32_t tamblix_written_part(std::uint32_t index);
TAMBLIX_EXPORT("tamblix_bytes") const std::uint8_t* tamblix_bytes();
}
