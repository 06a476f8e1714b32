// Reads the string literals of C++ source, so that scripts can take their
// inputs from the C++ tests and benchmark texts instead of copies of them.

const simpleEscapes = { "\\": 0x5c, '"': 0x22, "'": 0x27, "?": 0x3f, n: 0x0a, r: 0x0d, t: 0x09, 0: 0 };

function pushText(units, text) {
  for (let k = 0; k < text.length; ++k) units.push(text.charCodeAt(k));
}

// The UTF-16 units of every plain, u or u8 literal, raw ones included. Hex
// escapes take every hex digit that follows, as in C++. Text that only looks
// like a literal (in a comment) is read the same way: it is one input more.
export function cppLiterals(source) {
  const literals = [];
  const quoted = /(?<![A-Za-z0-9_'])(?:u8|u|)(?:R"([^()\\\s]{0,16})\(([\s\S]*?)\)\1"|"((?:[^"\\\n]|\\.)*)")/g;
  for (const [, , raw, body] of source.matchAll(quoted)) {
    const units = [];
    if (raw !== undefined) {
      pushText(units, raw);
      literals.push(Uint16Array.from(units));
      continue;
    }
    for (let i = 0; i < body.length;) {
      const escape = body[i] === "\\" ? body[i + 1] : undefined;
      if (escape === "x" || escape === "u") {
        const digits = escape === "x" ? /^[0-9A-Fa-f]*/.exec(body.slice(i + 2))[0]
                                      : body.slice(i + 2, i + 6);
        units.push(parseInt(digits || "0", 16) & 0xffff);
        i += 2 + digits.length;
      } else if (escape !== undefined) {
        units.push(escape in simpleEscapes ? simpleEscapes[escape] : escape.charCodeAt(0));
        i += 2;
      } else {
        units.push(body.charCodeAt(i));
        i += 1;
      }
    }
    literals.push(Uint16Array.from(units));
  }
  return literals;
}
