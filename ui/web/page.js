"use strict";
// The window's handlers over the C++ conversion compiled to WebAssembly. The
// script converts nothing itself: it moves UTF-16 code units into the module
// and back, so every unit of a JavaScript string (a lone surrogate too)
// reaches the library as it is. It never touches the clipboard: copying and
// pasting stay with the user, as in the window.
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

  const binary = atob(moduleBase64);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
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
  edit1.value = texts.sample;
  memo1.value = texts.instructions;

  function button1Click() {
    let mode = 3;
    if (rbEq.checked) mode = 0;
    else if (rbSS.checked) mode = 1;
    else if (rbS.checked) mode = 2;
    memo1.value = convertFormula(edit1.value, mode);
    memo1.focus();
    memo1.select();
    memo1.scrollTop = 0;
  }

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
