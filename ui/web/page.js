"use strict";
// The window's handlers over the C++ conversion compiled to WebAssembly. The
// script converts nothing itself: it moves UTF-16 code units into the module
// and back, so every unit of a JavaScript string (a lone surrogate too)
// reaches the library as it is. It never touches the clipboard: copying and
// pasting stay with the user, as in the window. A file dropped on the page or
// opened is read here in the browser and nowhere else; a .docx's or .pptx's zip is
// unpacked by the browser's own inflate (DecompressionStream), as the module
// has none, and a .docx written back is zipped again by its deflate
// (CompressionStream).
(async () => {
  const moduleBase64 = "@MODULE@";

  const form = document.getElementById("form");
  const edit1 = document.getElementById("edit1");
  const button1 = document.getElementById("button1");
  const memo1 = document.getElementById("memo1");
  const rbEq = document.getElementById("rbEq");
  const rbSS = document.getElementById("rbSS");
  const rbS = document.getElementById("rbS");
  const rbNone = document.getElementById("rbNone");
  const buttonOpen = document.getElementById("buttonOpen");
  const fileInput = document.getElementById("fileInput");
  const statusLine = document.getElementById("status");
  const buttonSave = document.getElementById("buttonSave");

  // A stream's bytes in one array; more than limit of them is an error.
  async function readAll(stream, limit) {
    const reader = stream.getReader();
    const chunks = [];
    let length = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      length += value.length;
      if (length > limit) {
        reader.cancel().catch(() => {});
        throw new Error("it inflates to more than its stated size");
      }
      chunks.push(value);
    }
    const out = new Uint8Array(length);
    let at = 0;
    for (const chunk of chunks) {
      out.set(chunk, at);
      at += chunk.length;
    }
    return out;
  }

  // Raw deflate, as in a zip; at most limit bytes come out of an inflate.
  const inflateRaw = (data, limit) =>
    readAll(new Blob([data]).stream().pipeThrough(new DecompressionStream("deflate-raw")), limit);
  const deflateRaw = (data) =>
    readAll(new Blob([data]).stream().pipeThrough(new CompressionStream("deflate-raw")), 2 ** 31);

  const binary = atob(moduleBase64);
  const packed = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; ++i) packed[i] = binary.charCodeAt(i);
  const bytes = await inflateRaw(packed, 64 << 20);
  const { instance } = await WebAssembly.instantiate(bytes, {});
  const wasm = instance.exports;
  wasm._initialize();

  // Memory may grow on any call, which detaches earlier views: view it afresh.
  const units = (address, length) => new Uint16Array(wasm.memory.buffer, address, length);

  function readUnits(address, length) {
    const view = units(address, length);
    const chunk = 8192; // fromCharCode takes its units as arguments
    let text = "";
    for (let i = 0; i < length; i += chunk) {
      text += String.fromCharCode.apply(null, view.subarray(i, i + chunk));
    }
    return text;
  }

  function writeUnits(text) {
    const input = units(wasm.tamblix_reserve(text.length), text.length);
    for (let i = 0; i < text.length; ++i) input[i] = text.charCodeAt(i);
  }

  function writeBytes(data) {
    const address = wasm.tamblix_reserve_bytes(data.length); // first: it may grow the memory
    new Uint8Array(wasm.memory.buffer, address, data.length).set(data);
  }

  function convertFormula(text, mode) {
    writeUnits(text);
    const length = wasm.tamblix_convert(mode);
    return readUnits(wasm.tamblix_result(), length);
  }

  // The module picks the language: the browser's, most preferred first.
  const languages = navigator.languages && navigator.languages.length > 0
    ? navigator.languages : [navigator.language || ""];
  writeUnits(languages.join("\n"));
  const textsLength = wasm.tamblix_texts(); // first: it may move the result
  const texts = {};
  for (const entry of readUnits(wasm.tamblix_result(), textsLength).split("\0")) {
    const tab = entry.indexOf("\t");
    if (tab > 0) texts[entry.slice(0, tab)] = entry.slice(tab + 1);
  }

  document.documentElement.lang = texts.lang;
  document.title = texts.caption;
  rbEq.nextElementSibling.textContent = texts.equation;
  rbSS.nextElementSibling.textContent = texts.doubleDollar;
  rbS.nextElementSibling.textContent = texts.dollar;
  rbNone.nextElementSibling.textContent = texts.none;
  button1.textContent = texts.convert;
  document.getElementById("edit1-name").textContent = texts.inputName;
  document.getElementById("edit1-description").textContent = texts.inputDescription;
  document.getElementById("memo1-name").textContent = texts.resultName;
  document.getElementById("memo1-description").textContent = texts.resultDescription;
  buttonOpen.textContent = texts.open;
  buttonSave.textContent = texts.save;
  statusLine.setAttribute("aria-label", texts.statusName);
  edit1.value = texts.sample;
  memo1.value = texts.instructions;

  function checkedMode() {
    if (rbEq.checked) return 0;
    if (rbSS.checked) return 1;
    if (rbS.checked) return 2;
    return 3;
  }

  function showResult(text) {
    memo1.value = text;
    memo1.focus();
    memo1.select();
    memo1.scrollTop = 0;
  }

  // Under the result box, a picture of every formula the module has MathML
  // for (those of the file read last): parsed as XML, so that the elements
  // are MathML's, and drawn by the browser.
  const pictures = document.getElementById("pictures");
  const xmlParser = new DOMParser();
  function showPictures() {
    const length = wasm.tamblix_pictures() >>> 0; // first: it moves the result
    const block = readUnits(wasm.tamblix_result(), length);
    const lines = block.split("\0").slice(0, -1).map((mathml) => {
      const line = document.createElement("div");
      const math = xmlParser.parseFromString(mathml, "application/xml").documentElement;
      if (math.namespaceURI === "http://www.w3.org/1998/Math/MathML") line.append(document.importNode(math, true));
      return line;
    });
    pictures.replaceChildren(...lines);
    pictures.hidden = lines.length === 0;
  }

  function button1Click() {
    showResult(convertFormula(edit1.value, checkedMode()));
    showPictures(); // none: a text has no equation
  }

  function showStatus(text) {
    statusLine.textContent = text;
    statusLine.title = text;
  }

  // A file's name or a reason kept on one line, as the module keeps them.
  const oneLine = (text) => String(text).replace(/[\r\n\v\f\u0085\u2028\u2029]/g, " ");
  const fillIn = (pattern, fields) =>
    pattern.replace(/\{(\w+)\}/g, (whole, name) => (name in fields ? oneLine(fields[name]) : whole));

  // A zip's central directory, every record in its order; what a word
  // processor's package needs: no zip64, no encryption, one disk.
  function zipDirectory(zip) {
    const view = new DataView(zip.buffer, zip.byteOffset, zip.byteLength);
    let end = -1;
    for (let at = zip.length - 22; at >= 0 && at >= zip.length - 22 - 0xffff; --at) {
      if (view.getUint32(at, true) === 0x06054b50) {
        end = at;
        break;
      }
    }
    if (end < 0) throw new Error("the zip archive has no central directory");
    const count = view.getUint16(end + 10, true);
    let at = view.getUint32(end + 16, true);
    if (view.getUint32(end + 12, true) > end || at > end - view.getUint32(end + 12, true)) {
      throw new Error("the zip archive's central directory lies outside the file");
    }
    const names = new TextDecoder();
    const records = [];
    for (let i = 0; i < count; ++i) {
      if (at + 46 > end || view.getUint32(at, true) !== 0x02014b50) {
        throw new Error(`the zip archive's directory entry ${i + 1} is damaged`);
      }
      const nameLength = view.getUint16(at + 28, true);
      const next = at + 46 + nameLength + view.getUint16(at + 30, true) + view.getUint16(at + 32, true);
      if (next > end) throw new Error(`the zip archive's directory entry ${i + 1} is damaged`);
      const rawName = zip.subarray(at + 46, at + 46 + nameLength);
      records.push({
        name: names.decode(rawName),
        rawName,
        flags: view.getUint16(at + 8, true),
        method: view.getUint16(at + 10, true),
        crc: view.getUint32(at + 16, true),
        packedSize: view.getUint32(at + 20, true),
        size: view.getUint32(at + 24, true),
        offset: view.getUint32(at + 42, true),
      });
      at = next;
    }
    return records;
  }

  // The entries by name: the first of two of one name is the one read.
  function zipEntries(records) {
    const entries = new Map();
    for (const record of records) if (!entries.has(record.name)) entries.set(record.name, record);
    return entries;
  }

  const crcTable = new Uint32Array(256);
  for (let n = 0; n < 256; ++n) {
    let c = n;
    for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    crcTable[n] = c;
  }
  function crc32(data) {
    let c = 0xffffffff;
    for (let i = 0; i < data.length; ++i) c = crcTable[(c ^ data[i]) & 0xff] ^ (c >>> 8);
    return (c ^ 0xffffffff) >>> 0;
  }

  // One entry's bytes; budget.left bounds what all entries may inflate to,
  // so that a small file cannot make the page inflate gigabytes.
  async function unpack(zip, entry, budget) {
    const view = new DataView(zip.buffer, zip.byteOffset, zip.byteLength);
    const at = entry.offset;
    if (entry.flags & 1) throw new Error("it is encrypted");
    if (entry.size === 0xffffffff || entry.packedSize === 0xffffffff || entry.offset === 0xffffffff) {
      throw new Error("it is a zip64 entry");
    }
    if (at + 30 > zip.length || view.getUint32(at, true) !== 0x04034b50) {
      throw new Error("its local header is damaged");
    }
    const start = at + 30 + view.getUint16(at + 26, true) + view.getUint16(at + 28, true);
    if (start + entry.packedSize > zip.length) throw new Error("it runs past the end of the file");
    if (entry.size > budget.left) throw new Error("the archive inflates to too much");
    const data = zip.subarray(start, start + entry.packedSize);
    let out;
    if (entry.method === 0) out = data;
    else if (entry.method === 8) out = await inflateRaw(data, entry.size);
    else throw new Error(`it is packed by method ${entry.method}`);
    if (out.length !== entry.size) throw new Error("it is shorter than its stated size");
    if (crc32(out) !== entry.crc) throw new Error("its CRC-32 does not match");
    budget.left -= out.length;
    return out;
  }

  const utf8 = new TextEncoder();

  // A .docx or .pptx handed to the module, which asks for the parts it
  // needs, round by round, and the page unpacks just those (never the
  // pictures); call is the module's answer, null if a newer read came.
  async function handPackage(zip, entries, call, current) {
    const budget = { left: Math.min(2 ** 30, Math.max(64 << 20, 200 * zip.length)) };
    wasm.tamblix_package_clear();
    for (const entryName of entries.keys()) {
      writeUnits(entryName);
      wasm.tamblix_package_part(0);
    }
    let wanted = [...entries.keys()].filter((n) => /\.(xml|rels)$/i.test(n));
    for (let round = 0; round < 16; ++round) {
      for (const partName of wanted) {
        let kind = 1;
        try {
          writeBytes(await unpack(zip, entries.get(partName), budget));
        } catch (error) {
          kind = 2;
          writeBytes(utf8.encode(`${partName}: ${error.message}`));
        }
        if (!current()) return null;
        writeUnits(partName);
        wasm.tamblix_package_part(kind);
      }
      const statusLength = call() >>> 0;
      if (statusLength !== 0xffffffff) return statusLength;
      wanted = readUnits(wasm.tamblix_result(), wasm.tamblix_result_length()).split("\n");
      wanted = wanted.filter((n) => entries.has(n));
    }
    throw new Error("the package's parts refer to one another too deeply");
  }

  function readPackage(zip, name, mode, current) {
    return handPackage(zip, zipEntries(zipDirectory(zip)), () => {
      writeUnits(name);
      return wasm.tamblix_read_package(mode);
    }, current);
  }

  // The zip again as the windows write it: every record in its order, fresh
  // headers with the old ones' flags (sizes before the data) and dates, the
  // stored bytes of each entry not rewritten copied as they are, the
  // rewritten deflated here, those dropped left out.
  async function zipAgain(zip, records, rewritten, dropped) {
    const view = new DataView(zip.buffer, zip.byteOffset, zip.byteLength);
    const pieces = [];
    const central = [];
    let offset = 0;
    const header = (size) => {
      const bytes = new Uint8Array(size);
      return [bytes, new DataView(bytes.buffer)];
    };
    for (const record of records) {
      if (dropped.has(record.name)) continue;
      const at = record.offset;
      if (at + 30 > zip.length || view.getUint32(at, true) !== 0x04034b50) {
        throw new Error(`${record.name}: no local header where the directory says`);
      }
      const start = at + 30 + view.getUint16(at + 26, true) + view.getUint16(at + 28, true);
      if (start + record.packedSize > zip.length) {
        throw new Error(`${record.name}: its data runs past the end of the file`);
      }
      const fields = {
        flags: view.getUint16(at + 6, true) & ~8,
        method: record.method,
        time: view.getUint16(at + 10, true),
        date: view.getUint16(at + 12, true),
        crc: record.crc,
        size: record.size,
      };
      let data = zip.subarray(start, start + record.packedSize);
      const bytes = rewritten.get(record.name);
      if (bytes) {
        data = await deflateRaw(bytes);
        Object.assign(fields, { method: 8, crc: crc32(bytes), size: bytes.length });
      }
      const nameLength = record.rawName.length;
      const [local, l] = header(30 + nameLength);
      const [entry, c] = header(46 + nameLength);
      l.setUint32(0, 0x04034b50, true);
      c.setUint32(0, 0x02014b50, true);
      c.setUint16(4, 20, true);
      // From "version needed" on, the local header's fields are the directory's.
      for (const [fieldsAt, v] of [[4, l], [6, c]]) {
        v.setUint16(fieldsAt, 20, true);
        v.setUint16(fieldsAt + 2, fields.flags, true);
        v.setUint16(fieldsAt + 4, fields.method, true);
        v.setUint16(fieldsAt + 6, fields.time, true);
        v.setUint16(fieldsAt + 8, fields.date, true);
        v.setUint32(fieldsAt + 10, fields.crc, true);
        v.setUint32(fieldsAt + 14, data.length, true);
        v.setUint32(fieldsAt + 18, fields.size, true);
        v.setUint16(fieldsAt + 22, nameLength, true);
      }
      c.setUint32(42, offset, true);
      local.set(record.rawName, 30);
      entry.set(record.rawName, 46);
      pieces.push(local, data);
      central.push(entry);
      offset += local.length + data.length;
    }
    const size = central.reduce((sum, entry) => sum + entry.length, 0);
    const [end, e] = header(22);
    e.setUint32(0, 0x06054b50, true);
    e.setUint16(8, central.length, true);
    e.setUint16(10, central.length, true);
    e.setUint32(12, size, true);
    e.setUint32(16, offset, true);
    return new Blob([...pieces, ...central, end],
                    { type: "application/vnd.openxmlformats-officedocument.wordprocessingml.document" });
  }

  // The .docx read last, while it can be written back.
  let savable = null;
  function keepSavable(file) {
    savable = file;
    buttonSave.hidden = !file;
  }

  // The latest file wins: one read still going when the next arrives is
  // dropped, as the next file cancels in the window.
  let reading = 0;

  async function readFile(file) {
    const serial = ++reading;
    const current = () => serial === reading;
    const name = file.name;
    keepSavable(null);
    if (file.size > Number(texts.maxBytes)) {
      showStatus(fillIn(texts.fileTooLarge, { file: name }));
      return;
    }
    showStatus(fillIn(texts.readingFile, { file: name }));
    let statusLength;
    let data;
    try {
      data = new Uint8Array(await file.arrayBuffer());
      // Let the status line show before the module takes the thread.
      await new Promise((resolve) => setTimeout(resolve, 0));
      if (!current()) return;
      const mode = checkedMode();
      if (data.length >= 4 && data[0] === 0x50 && data[1] === 0x4b && data[2] === 3 && data[3] === 4) {
        try {
          statusLength = await readPackage(data, name, mode, current);
        } finally {
          // The parts are not kept; a newer read's are that read's to clear.
          if (current()) wasm.tamblix_package_clear();
        }
        if (statusLength === null) return;
      } else {
        writeBytes(data);
        writeUnits(name);
        statusLength = wasm.tamblix_read_file(mode) >>> 0;
      }
    } catch (error) {
      if (current()) showStatus(fillIn(texts.fileUnreadable, { file: name, reason: error.message }));
      return;
    }
    const read = readUnits(wasm.tamblix_result(), wasm.tamblix_result_length());
    if (wasm.tamblix_savable()) keepSavable({ name, data });
    showStatus(read.slice(0, statusLength));
    if (read.length > statusLength) {
      showResult(read.slice(statusLength + 1));
      showPictures();
    }
  }

  // The .docx read last, with Word's own equations in place of its MathType
  // objects, downloaded as "NAME (Office Math).docx".
  async function saveOfficeMath() {
    if (!savable) {
      showStatus(texts.nothingToSave);
      return;
    }
    const { name, data } = savable;
    const target = name.replace(/\.[^.]*$/, "") + texts.officeMathSuffix + ".docx";
    const serial = ++reading;
    const current = () => serial === reading;
    buttonSave.disabled = true;
    try {
      const records = zipDirectory(data);
      const statusLength = await handPackage(data, zipEntries(records), () => {
        writeUnits(target);
        return wasm.tamblix_write_package();
      }, current);
      if (statusLength === null) return;
      const answer = readUnits(wasm.tamblix_result(), wasm.tamblix_result_length());
      if (answer.length > statusLength) {
        const [changed, dropped] = answer.slice(statusLength + 1).split("\0")
          .map((block) => block.split("\n").slice(0, -1));
        const rewritten = new Map(changed.map((part, i) => {
          const length = wasm.tamblix_written_part(i) >>> 0; // first: it may grow the memory
          return [part, new Uint8Array(wasm.memory.buffer, wasm.tamblix_bytes(), length).slice()];
        }));
        wasm.tamblix_package_clear();
        const blob = await zipAgain(data, records, rewritten, new Set(dropped));
        if (!current()) return;
        const link = document.createElement("a");
        link.href = URL.createObjectURL(blob);
        link.download = target;
        link.click();
        // Once the download has taken the bytes.
        setTimeout(() => URL.revokeObjectURL(link.href), 60000);
      }
      showStatus(answer.slice(0, statusLength));
    } catch (error) {
      if (current()) showStatus(fillIn(texts.saveFailed, { file: target, reason: error.message }));
    } finally {
      if (current()) wasm.tamblix_package_clear();
      buttonSave.disabled = false;
    }
  }
  buttonSave.addEventListener("click", saveOfficeMath);

  const holdsFiles = (event) => event.dataTransfer && [...event.dataTransfer.types].includes("Files");
  // A file goes anywhere on the page; dragged text still goes into the boxes.
  document.addEventListener("dragover", (event) => {
    if (!holdsFiles(event)) return;
    event.preventDefault();
    event.dataTransfer.dropEffect = "copy";
  });
  document.addEventListener("drop", (event) => {
    if (!holdsFiles(event)) return;
    event.preventDefault();
    if (event.dataTransfer.files.length > 0) readFile(event.dataTransfer.files[0]);
  });
  buttonOpen.addEventListener("click", () => fileInput.click());
  fileInput.addEventListener("change", () => {
    if (fileInput.files.length > 0) readFile(fileInput.files[0]);
    fileInput.value = ""; // the same file again is a change too
  });
  document.addEventListener("keydown", (event) => {
    if (!(event.ctrlKey || event.metaKey) || event.altKey || event.shiftKey) return;
    if (event.key.toLowerCase() === "o") {
      event.preventDefault();
      fileInput.click();
    } else if (event.key.toLowerCase() === "s") {
      // As in the window: the document read, not the page, is what is saved.
      event.preventDefault();
      saveOfficeMath();
    }
  });

  // True while edit1 has been selected whole by a click and has not lost the
  // focus since; the next click then places the caret.
  let editAllSelected = false;
  let pointerPressed = false;

  edit1.addEventListener("mousedown", () => { pointerPressed = true; });
  edit1.addEventListener("focus", () => {
    if (!pointerPressed) edit1.select();
  });
  // The click, taken at the release: the browser would otherwise put the
  // caret where the press was, after every click handler has run.
  edit1.addEventListener("mouseup", (event) => {
    if (event.button !== 0 || !pointerPressed) return;
    pointerPressed = false;
    if (!editAllSelected) {
      event.preventDefault();
      edit1.select();
      editAllSelected = true;
    }
  });
  edit1.addEventListener("blur", () => {
    pointerPressed = false;
    // Switching to another window is no exit: the user comes straight back.
    if (document.hasFocus()) editAllSelected = false;
  });

  // Enter converts from every control that does not take Enter itself; the
  // result box takes it as a line break. Enter that ends an input method's
  // composition belongs to the input method.
  for (const control of [edit1, rbEq, rbSS, rbS, rbNone]) {
    control.addEventListener("keydown", (event) => {
      if (event.key !== "Enter" || event.isComposing || event.keyCode === 229) return;
      event.preventDefault();
      button1Click();
    });
  }
  button1.addEventListener("click", button1Click);

  button1.disabled = false;
  buttonOpen.disabled = false;
  form.removeAttribute("aria-busy");
  edit1.focus();
  edit1.select();
  document.documentElement.dataset.ready = "true";
  performance.mark("tamblix-ready");
})().catch((error) => {
  // Without the module there is nothing to convert with: say why where the
  // result would go, as the browser words it.
  console.error("Tamblix could not start:", error);
  document.getElementById("memo1").value = String(error);
});
