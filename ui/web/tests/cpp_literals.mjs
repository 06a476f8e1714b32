// Reads the string literals of C++ source, so that scripts can take their
// inputs from the C++ tests and benchmark texts instead of copies of them.

// C++ string literals, plain or u/u8, with the escapes the tests use. Hex
// escapes take every hex digit that follows, as in C++.
export function cppLiterals(source) {
  const literals = [];
  const quoted = /(?<![A-Za-z0-9_'])(?:u8|u|)"((?:[^"\\\n]|\\.)*)"/g;
  for (const [, body] of source.matchAll(quoted)) {
    const units = [];
    for (let i = 0; i < body.length; ) {
      if (body[i] !== "\\") {
        const codePoint = body.codePointAt(i);
        const text = String.fromCodePoint(codePoint);
        for (let k = 0; k < text.length; ++k) units.push(text.charCodeAt(k));
        i += text.length;
        continue;
      }
      const escape = body[i + 1];
      const simple = { "\\": 0x5c, '"': 0x22, "'": 0x27, n: 0x0a, r: 0x0d, t: 0x09, 0: 0 };
      if (escape === "x" || escape === "u") {
        const digits = escape === "x" ? /^[0-9A-Fa-f]+/.exec(body.slice(i + 2))[0]
                                      : body.slice(i + 2, i + 6);
        units.push(parseInt(digits, 16));
        i += 2 + digits.length;
      } else if (escape in simple) {
        units.push(simple[escape]);
        i += 2;
      } else {
        throw new Error(`unknown escape \\${escape} in "${body}"`);
      }
    }
    literals.push(Uint16Array.from(units));
  }
  return literals;
}
