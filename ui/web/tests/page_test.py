#!/usr/bin/python3
"""The page as a user meets it, in headless Chromium through chromedriver,
once in an English browser and once in each Chinese script's: clicks, typing,
pasting, each wrapping, Enter, files opened and dropped, a .docx saved with
Word's own equations; results checked against the native library through its
helpers and the command-line filter, texts against the shared texts through
theirs. FIXTURES, the shared folder of real equation objects and documents,
adds a real document to the saved ones when it is there.

    page_test.py PAGE NATIVE_HELPER NATIVE_TEXTS NATIVE_FILES CONVERT [FIXTURES] [unittest options]
"""
import base64
import json
import pathlib
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest
import zipfile

from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

import chromium

PAGE, HELPER, TEXTS_HELPER, FILES_HELPER, CONVERT = (pathlib.Path(arg).resolve() for arg in sys.argv[1:6])
OPTIONS = sys.argv[6:]
FIXTURES = None
if OPTIONS and not OPTIONS[0].startswith("-"):
    FIXTURES = pathlib.Path(OPTIONS.pop(0))
EQUATION, DOUBLE_DOLLAR, DOLLAR, NONE = range(4)
RADIOS = {EQUATION: "rbEq", DOUBLE_DOLLAR: "rbSS", DOLLAR: "rbS", NONE: "rbNone"}


def units_of(text):
    data = text.encode("utf-16-le", "surrogatepass")
    return list(struct.unpack(f"<{len(data) // 2}H", data))


def text_of(units):
    return struct.pack(f"<{len(units)}H", *units).decode("utf-16-le", "surrogatepass")


def native(text, mode):
    """The library's own result, through the helper the differential test uses."""
    units = units_of(text)
    record = struct.pack(f"<II{len(units)}H", mode, len(units), *units)
    out = subprocess.run([str(HELPER)], input=record, capture_output=True, check=True).stdout
    (length,) = struct.unpack_from("<I", out)
    return text_of(struct.unpack_from(f"<{length}H", out, 4))


def as_shown(text):
    """What a browser's text box holds: every CR LF and CR becomes LF."""
    return text.replace("\r\n", "\n").replace("\r", "\n")


def native_texts(languages):
    """What the page must show for these browser languages, from the shared texts."""
    out = subprocess.run([str(TEXTS_HELPER), *languages], capture_output=True, check=True).stdout
    texts = json.loads(out)
    texts["instructions"] = "\n".join(texts["instructions"])
    return texts


def formulas_of(docx):
    """The formulas the command-line filter reads in a document, in order."""
    out = subprocess.run([str(CONVERT), "--format=jsonl", str(docx)], capture_output=True).stdout
    return [{key: value for key, value in json.loads(line).items() if key != "file"}
            for line in out.decode("utf-8").splitlines()]


def native_files(folder, mode, languages):
    """Writes the sample files into folder; what the windows show for each."""
    out = subprocess.run([str(FILES_HELPER), str(folder), str(mode), *languages],
                         capture_output=True, check=True).stdout
    return json.loads(out.decode("utf-8"))


SAMPLE = native_texts([])["sample"]


# Installed before the page's own script: records any use of the clipboard.
CLIPBOARD_SPY = """
window.__clipboardUses = [];
const record = (name) => function () { window.__clipboardUses.push(name); };
for (const name of ["writeText", "write", "readText", "read"]) {
  if (navigator.clipboard) navigator.clipboard[name] = record("clipboard." + name);
}
document.execCommand = record("execCommand");
for (const type of ["copy", "cut", "paste"]) {
  document.addEventListener(type, record("on" + type), true);
}
"""


# Whether a text overflows its control, on the screen the page has now; at
# the window's design size also the window's own layout: the wrap choices and
# the button on one row, the instructions in the result box, each line whole,
# without scrolling.
FIT_CHECK = """
const designSize = arguments[0];
const width = document.documentElement.clientWidth;
const out = [];
if (document.documentElement.scrollWidth > width) out.push('page wider than the screen');
for (const e of document.querySelectorAll('textarea, button, #panel2 label')) {
  if (e.hidden) continue; // shown only after a .docx
  const r = e.getBoundingClientRect();
  const name = e.id || e.textContent;
  if (r.left < 0 || r.right > width || r.width === 0) out.push(name + ': off the screen');
  if (e.tagName !== 'TEXTAREA' && (e.scrollWidth > e.clientWidth || e.scrollHeight > e.clientHeight))
    out.push(name + ': text overflows');
}
if (designSize) {
  const middles = [...document.querySelectorAll('#panel2 label, #button1, #buttonOpen')].map((e) => {
    const r = e.getBoundingClientRect();
    return r.top + r.height / 2;
  });
  if (Math.max(...middles) - Math.min(...middles) > 2) out.push('wrap choices and button on two rows');
  const memo1 = document.getElementById('memo1');
  memo1.style.whiteSpace = 'pre';
  if (memo1.scrollWidth > memo1.clientWidth) out.push('an instruction line wider than the result box');
  if (memo1.scrollHeight > memo1.clientHeight) out.push('instructions taller than the result box');
  memo1.style.whiteSpace = '';
}
return out;
"""


class PageChecks:
    """Every check, in the browser language of the TestCase that takes them in."""
    # Chromium's flags for the browser's language; headless Chromium takes
    # navigator.languages from --accept-lang alone (--lang sets the UI's).
    LANGUAGE_FLAGS = ()
    EXPECTED_LANG = None

    @classmethod
    def setUpClass(cls):
        cls.driver, cls.profile = chromium.start(*cls.LANGUAGE_FLAGS)
        cls.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument",
                                   {"source": CLIPBOARD_SPY})
        cls.driver.get("about:blank")
        cls.languages = cls.driver.execute_script("return navigator.languages")
        cls.texts = native_texts(cls.languages)
        cls.files = pathlib.Path(tempfile.mkdtemp(prefix="tamblix-files-"))
        cls.shown = {mode: native_files(cls.files, mode, cls.languages) for mode in (EQUATION, DOLLAR)}

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()
        shutil.rmtree(cls.profile, ignore_errors=True)
        shutil.rmtree(cls.files, ignore_errors=True)

    def setUp(self):
        self.driver.get_log("performance")  # the browser's own start, or the last test's
        self.driver.get(PAGE.as_uri())
        WebDriverWait(self.driver, 20).until(
            lambda d: d.execute_script("return document.documentElement.dataset.ready === 'true'"))
        self.expect_console_errors = False

    def tearDown(self):
        errors = [entry["message"] for entry in self.driver.get_log("browser")
                  if entry["level"] == "SEVERE"]
        if not self.expect_console_errors:
            self.assertEqual(errors, [], "console errors")
        # Every request but the page's own must have been stopped by the policy.
        sent, blocked = {}, set()
        for entry in self.driver.get_log("performance"):
            message = json.loads(entry["message"])["message"]
            params = message.get("params", {})
            if message["method"] == "Network.requestWillBeSent":
                sent[params["requestId"]] = params["request"]["url"]
            elif message["method"] == "Network.loadingFailed" and params.get("blockedReason") == "csp":
                blocked.add(params["requestId"])
        requests = [url for request, url in sent.items() if request not in blocked
                    and url != PAGE.as_uri() and not url.startswith("data:")]
        self.assertEqual(requests, [], "network requests")
        self.assertEqual(self.js("return window.__clipboardUses"), [], "clipboard used")

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def element(self, element_id):
        return self.driver.find_element(By.ID, element_id)

    def value(self, element_id):
        """The box's text, lone surrogates included (a WebDriver string would lose them)."""
        return text_of(self.js("const v = document.getElementById(arguments[0]).value;"
                       "const u = []; for (let i = 0; i < v.length; ++i) u.push(v.charCodeAt(i));"
                       "return u;", element_id))

    def selection(self, element_id):
        return self.js("const e = document.getElementById(arguments[0]);"
                       "return [e.selectionStart, e.selectionEnd, e.value.length];", element_id)

    def focused(self):
        return self.js("return document.activeElement.id")

    def paste(self, text):
        """Text arriving as a paste does: inserted over the selection in one go."""
        self.driver.execute_cdp_cmd("Input.insertText", {"text": text})

    def assert_result(self, text, mode):
        self.assertEqual(self.value("memo1"), as_shown(native(text, mode)))
        self.assertEqual(self.focused(), "memo1")
        length = len(units_of(self.value("memo1")))
        self.assertEqual(self.selection("memo1"), [0, length, length])

    def test_start_shows_the_windows_texts_in_the_browsers_language(self):
        # The browser's language took, and the page says which it speaks.
        self.assertEqual(self.texts["lang"], self.EXPECTED_LANG, self.languages)
        self.assertEqual(self.js("return document.documentElement.lang"), self.EXPECTED_LANG)
        self.assertEqual(self.driver.title, self.texts["caption"])
        self.assertEqual(self.element("edit1").get_attribute("value"), SAMPLE)
        self.assertEqual(self.value("memo1"), self.texts["instructions"])
        self.assertEqual(self.element("button1").text, self.texts["convert"])
        self.assertEqual(self.element("buttonOpen").text, self.texts["open"])
        self.assertEqual(self.element("buttonOpen").tag_name, "button")
        radios = sorted(self.driver.find_elements(By.CSS_SELECTOR, "input[type=radio]"),
                        key=lambda r: r.rect["x"])
        self.assertEqual([r.find_element(By.XPATH, "..").text for r in radios],
                         [self.texts[k] for k in ("equation", "doubleDollar", "dollar", "none")])
        self.assertEqual([r.is_selected() for r in radios], [True, False, False, False])
        # Start: the sample selected whole in the focused input box.
        self.assertEqual(self.focused(), "edit1")
        self.assertEqual(self.selection("edit1"), [0, len(SAMPLE), len(SAMPLE)])

    def test_tab_order_follows_the_window(self):
        order = []
        for _ in range(4):
            self.driver.switch_to.active_element.send_keys(Keys.TAB)
            order.append(self.focused())
        # Only the checked radio button is a tab stop; the file input is hidden.
        self.assertEqual(order, ["rbEq", "buttonOpen", "button1", "memo1"])
        self.element("rbS").click()
        self.element("memo1").send_keys(Keys.SHIFT, Keys.TAB)
        self.element("button1").send_keys(Keys.SHIFT, Keys.TAB)
        self.element("buttonOpen").send_keys(Keys.SHIFT, Keys.TAB)
        self.assertEqual(self.focused(), "rbS")

    def test_screen_readers_get_names_and_descriptions(self):
        tree = self.driver.execute_cdp_cmd("Accessibility.getFullAXTree", {})["nodes"]

        def named(role, name):
            return [n for n in tree if n.get("role", {}).get("value") == role
                    and n.get("name", {}).get("value") == name]

        for name, description in (("inputName", "inputDescription"),
                                  ("resultName", "resultDescription")):
            boxes = named("textbox", self.texts[name])
            self.assertEqual(len(boxes), 1, name)
            self.assertEqual(boxes[0]["description"]["value"], self.texts[description])
        for caption in ("equation", "doubleDollar", "dollar", "none"):
            self.assertEqual(len(named("radio", self.texts[caption])), 1, caption)
        self.assertEqual(len(named("button", self.texts["convert"])), 1)
        self.assertEqual(len(named("button", self.texts["open"])), 1)
        self.assertEqual(len(named("status", self.texts["statusName"])), 1)

    def test_sample_in_every_wrapping(self):
        for mode, radio in RADIOS.items():
            with self.subTest(radio=radio):
                self.element(radio).click()
                self.element("edit1").click()
                self.element("edit1").send_keys(Keys.ENTER)
                self.assert_result(SAMPLE, mode)
                self.assertEqual(self.element("edit1").get_attribute("value"), SAMPLE)

    def test_pasted_and_typed_formulas(self):
        cases = [
            # name, text, radio, how it arrives
            ("typed", r"x_{{1}}\user2 + {{y}}", DOLLAR, "type"),
            ("CR LF inside", "\\[\r\n{{a}}\r\n+ {b}\n- c\n\\]", DOUBLE_DOLLAR, "paste"),
            ("Chinese with surrogate pairs", "\U00020BB7面积 {{S}} = \U0001D465^{{2}} \\user1（平方米）",
             EQUATION, "paste"),
            ("200,000 characters",
             ("\\[{{x_{1}}^{2}} + {\\user1 y} - " * 8000)[:200000], EQUATION, "paste"),
        ]
        for name, text, mode, how in cases:
            with self.subTest(name):
                self.element(RADIOS[mode]).click()
                edit1 = self.element("edit1")
                edit1.click()  # the first click selects all: what arrives replaces it
                if how == "type":
                    edit1.send_keys(text)
                else:
                    self.paste(text)
                held = self.value("edit1")
                # The box keeps every unit, line breaks as the browser holds them.
                self.assertEqual(held, as_shown(text))
                edit1.send_keys(Keys.ENTER)
                self.assert_result(held, mode)

    def test_units_a_decoder_would_change_reach_the_conversion(self):
        # Set by script: keyboards do not type these, and WebDriver's JSON cannot
        # carry a lone surrogate.
        for name, script_literal, text in (
                ("lone surrogates", "x^{\\uD800}{{y}}\\uDC00", "x^{\ud800}{{y}}\udc00"),
                ("leading U+FEFF", "\\uFEFF{{a}}", "\ufeff{{a}}"),
                ("NUL", "{{a}}\\u0000{b}", "{{a}}\0{b}")):
            with self.subTest(name):
                self.js(f"document.getElementById('edit1').value = '{script_literal}';")
                self.assertEqual(self.value("edit1"), text)
                self.element("rbNone").click()
                self.element("button1").click()
                self.assert_result(text, NONE)

    def test_next_conversion_replaces_everything(self):
        self.element("button1").click()
        memo1 = self.element("memo1")
        memo1.send_keys(Keys.END, Keys.ENTER, "typed by the user")
        # Enter in the result box is a line break, not a conversion.
        self.assertIn("\ntyped by the user", memo1.get_attribute("value"))
        self.element("rbNone").click()
        self.element("rbNone").send_keys(Keys.ENTER)  # Enter on a radio button converts
        self.assert_result(SAMPLE, NONE)

    def test_enter_that_ends_a_composition_is_the_input_methods(self):
        # Chinese is typed through an input method, whose Enter commits the
        # candidate; the events are the browser's during a composition.
        instructions = self.value("memo1")
        for name, init, converts in (
                ("composing", "{key: 'Enter', isComposing: true}", False),
                ("keyCode 229", "{key: 'Enter', keyCode: 229}", False),
                ("plain Enter", "{key: 'Enter', cancelable: true}", True)):
            with self.subTest(name):
                self.js("document.getElementById('edit1').dispatchEvent("
                        f"new KeyboardEvent('keydown', {init}));")
                self.assertEqual(self.value("memo1") != instructions, converts)

    def test_clicks_into_the_input(self):
        edit1 = self.element("edit1")
        length = len(SAMPLE)
        whole = [0, length, length]

        def caret_placed():
            start, end, _ = self.selection("edit1")
            return start == end

        edit1.click()
        self.assertEqual(self.selection("edit1"), whole, "first click at start")
        edit1.click()
        self.assertTrue(caret_placed(), "second click places the caret")
        self.element("memo1").click()
        edit1.click()
        self.assertEqual(self.selection("edit1"), whole, "first click after coming back")
        edit1.click()
        self.assertTrue(caret_placed())
        # Entered by the keyboard, it selects all as well.
        self.element("rbEq").send_keys(Keys.SHIFT, Keys.TAB)
        self.assertEqual(self.focused(), "edit1")
        self.assertEqual(self.selection("edit1"), whole, "entered by Shift+Tab")

    def status(self):
        return self.js("return document.getElementById('status').textContent")

    def unreadable(self, name):
        """The message of a file that could not be read, around its reason."""
        before, _, after = self.texts["fileUnreadable"].replace("{file}", name).partition("{reason}")
        return before, after

    def give_file(self, name, how):
        """The file as the user gives it: through the open button's file input,
        or dropped on the element of that id; waits until it has been read."""
        self.js("document.getElementById('status').textContent = '';")
        reading = self.texts["readingFile"].replace("{file}", name)
        if how == "input":
            self.element("fileInput").send_keys(str(self.files / name))
        else:
            data = base64.b64encode((self.files / name).read_bytes()).decode("ascii")
            prevented = self.js("""
                const [name, data, target] = arguments;
                const binary = atob(data);
                const bytes = new Uint8Array(binary.length);
                for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
                const transfer = new DataTransfer();
                transfer.items.add(new File([bytes], name));
                const prevented = [];
                for (const type of ['dragenter', 'dragover', 'drop']) {
                  const event = new DragEvent(type, {dataTransfer: transfer, bubbles: true, cancelable: true});
                  document.getElementById(target).dispatchEvent(event);
                  prevented.push(event.defaultPrevented);
                }
                return prevented.slice(1);""", name, data, how)
            # The browser would open the file in place of the page otherwise.
            self.assertEqual(prevented, [True, True], "dragover and drop taken by the page")
        WebDriverWait(self.driver, 20).until(lambda d: self.status() not in ("", reading))

    def test_files_opened_and_dropped(self):
        for mode in (EQUATION, DOLLAR):
            self.element(RADIOS[mode]).click()
            for number, (name, shown) in enumerate(self.shown[mode].items()):
                # Through the file input, or dropped on a box or the page.
                how = ("input", "memo1", "edit1", "panel2")[(number + mode) % 4]
                with self.subTest(name, mode=mode, how=how):
                    self.js("document.getElementById('memo1').value = 'before';")
                    self.give_file(name, how)
                    status = self.status()
                    if name == "broken.docx":
                        # Unzipped by the page, whose reason is its own.
                        before, after = self.unreadable(name)
                        self.assertTrue(status.startswith(before) and status.endswith(after), status)
                        self.assertIn("central directory", status)
                    else:
                        self.assertEqual(status, shown["status"])
                    self.assertEqual(self.js("return document.getElementById('status').title"), status)
                    if shown["result"] is None:
                        # Nothing else changes.
                        self.assertEqual(self.value("memo1"), "before")
                    elif name == "crc.docx":
                        # The damaged part's comment line has the page's reason.
                        page_lines = self.value("memo1").split("\n")
                        native_lines = shown["result"].split("\n")
                        self.assertEqual(len(page_lines), len(native_lines))
                        differing = [(a, b) for a, b in zip(page_lines, native_lines) if a != b]
                        self.assertEqual(len(differing), 1, differing)
                        self.assertTrue(differing[0][0].startswith("% "))
                        self.assertIn("oleObject2.bin: its CRC-32 does not match", differing[0][0])
                    else:
                        self.assertEqual(self.value("memo1"), shown["result"])
                    if shown["result"] is not None:
                        self.assertEqual(self.pictures(), [True] * shown["pictures"])
                        self.assertEqual(self.focused(), "memo1")
                        length = len(units_of(self.value("memo1")))
                        self.assertEqual(self.selection("memo1"), [0, length, length])
                    self.assertEqual(self.value("edit1"), SAMPLE)
        # Each kind was there: a document's formulas, in document order.
        self.assertIn("$E = mc$", self.shown[EQUATION]["paper.docx"]["result"])
        self.assertIsNone(self.shown[EQUATION]["notes.txt"]["result"])

    def pictures(self):
        """For each formula's picture under the result box: whether it is a
        MathML element the browser drew (with a size), in the page's order."""
        return self.js("""
            const box = document.getElementById('pictures');
            if (box.hidden) return [];
            return [...box.querySelectorAll('math')].map((math) => {
              const r = math.getBoundingClientRect();
              return math.namespaceURI === 'http://www.w3.org/1998/Math/MathML'
                && r.width > 0 && r.height > 0;
            });""")

    def test_every_formula_has_its_picture_until_a_text_is_converted(self):
        self.give_file("paper.docx", "input")
        self.assertGreaterEqual(self.shown[EQUATION]["paper.docx"]["pictures"], 2)
        self.assertEqual(self.pictures(), [True] * self.shown[EQUATION]["paper.docx"]["pictures"])
        # The picture of a display formula is a block; no picture is left
        # behind by a text, which has no equation to draw.
        self.give_file("formula.bin", "memo1")
        self.assertEqual(self.pictures(), [True])
        self.assertEqual(self.js("return document.querySelector('#pictures math').getAttribute('display')"),
                         "block")
        self.element("button1").click()
        self.assertEqual(self.pictures(), [])

    def saved(self, name, how):
        """Saves the document read last the way given; waits for the download
        and returns its path."""
        target = self.downloads / name.replace(".docx", " (Office Math).docx")
        target.unlink(missing_ok=True)
        self.js("document.getElementById('status').textContent = '';")
        if how == "click":
            self.element("buttonSave").click()
        elif how == "enter":
            self.element("buttonSave").send_keys(Keys.ENTER)
        else:
            self.element("edit1").send_keys(Keys.CONTROL, "s")
        WebDriverWait(self.driver, 30).until(lambda d: target.exists() and self.status() != "")
        return target

    def test_a_word_document_saved_with_its_formulas_as_word_equations(self):
        self.downloads = self.files / "downloads"
        self.downloads.mkdir(exist_ok=True)
        self.driver.execute_cdp_cmd("Browser.setDownloadBehavior",
                                    {"behavior": "allow", "downloadPath": str(self.downloads)})
        save = self.element("buttonSave")
        self.assertFalse(save.is_displayed(), "nothing read yet")
        self.element("edit1").send_keys(Keys.CONTROL, "s")
        self.assertEqual(self.status(), self.texts["nothingToSave"])
        documents = [(self.files / "paper.docx", "click"), (self.files / "crc.docx", "enter")]
        real = FIXTURES / "documents/sysu-calculus-formulas.docx" if FIXTURES else None
        if real and real.exists():
            shutil.copy(real, self.files / real.name)
            documents.append((self.files / real.name, "ctrl+s"))
        else:
            print("page_test: no shared fixtures, the real document is not saved", file=sys.stderr)
        for docx, how in documents:
            with self.subTest(docx.name, how=how):
                self.give_file(docx.name, "input")
                self.assertTrue(save.is_displayed())
                self.assertEqual(save.text, self.texts["save"])
                page = self.saved(docx.name, how)
                # What the windows write, read back by the filter: the same
                # formulas, as Word's own equations where the object was read.
                native = self.downloads / ("native " + docx.name)
                written = subprocess.run([str(CONVERT), f"--office-math={native}", str(docx)],
                                         capture_output=True)
                self.assertIn(written.returncode, (0, 3))
                # Zipped as the windows zip: the same entries in the same
                # order, dated and flagged alike, each with the same bytes.
                with zipfile.ZipFile(page) as ours, zipfile.ZipFile(native) as theirs:
                    self.assertEqual([(i.filename, i.date_time, i.flag_bits, i.CRC, i.file_size)
                                      for i in ours.infolist()],
                                     [(i.filename, i.date_time, i.flag_bits, i.CRC, i.file_size)
                                      for i in theirs.infolist()])
                    self.assertEqual(ours.testzip(), theirs.testzip())
                formulas = formulas_of(page)
                self.assertEqual(formulas, formulas_of(native))
                # Each object read became a Word equation, each other stayed.
                before = formulas_of(docx)
                self.assertEqual([f["class"] == "OfficeMath" for f in formulas],
                                 [f["class"] == "OfficeMath" or "error" not in f for f in before])
                replaced = sum(f["class"] == "OfficeMath" for f in formulas)
                self.assertGreater(replaced, 0)
                left = sum(f["class"] != "OfficeMath" for f in formulas)
                status = self.texts["savedUnreadable" if left else "documentSaved"]
                self.assertEqual(self.status(), status.replace("{file}", page.name)
                                 .replace("{count}", str(replaced)).replace("{unreadable}", str(left)))
        # Any other file takes the button away.
        self.give_file("formula.bin", "memo1")
        self.assertFalse(save.is_displayed())

    def test_a_file_through_the_open_button_or_ctrl_o(self):
        self.js("window.__opened = 0;"
                "document.getElementById('fileInput').click = () => { ++window.__opened; };")
        self.element("buttonOpen").click()
        self.driver.switch_to.active_element.send_keys(Keys.ENTER)  # the keyboard's way
        self.element("edit1").send_keys(Keys.CONTROL, "o")
        self.assertEqual(self.js("return window.__opened"), 3)

    def test_dragged_text_still_goes_into_the_boxes(self):
        prevented = self.js("""
            const transfer = new DataTransfer();
            transfer.setData('text/plain', 'x^2');
            const event = new DragEvent('dragover', {dataTransfer: transfer, bubbles: true, cancelable: true});
            document.getElementById('edit1').dispatchEvent(event);
            return event.defaultPrevented;""")
        self.assertFalse(prevented)

    def test_texts_fit_their_controls_on_every_screen(self):
        # As the page starts; then after a .docx, with its pictures and the
        # save button, the longest caption, beside the status line.
        for document in (None, "paper.docx"):
            if document:
                self.give_file(document, "input")
            for scale in (1, 1.5):
                for name, width, height in (("window's design size", 710, 338),
                                            ("200% zoom of a 1280 x 800 screen", 640, 400),
                                            ("phone", 360, 640)):
                    with self.subTest(name, scale=scale, document=document):
                        self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
                            "width": width, "height": height, "deviceScaleFactor": scale,
                            "mobile": False})
                        self.assertEqual(self.js(FIT_CHECK, width == 710 and not document), [])
            self.driver.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})

    def test_a_browser_without_webassembly_is_told_why(self):
        self.expect_console_errors = True
        script = self.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument",
                                             {"source": "delete window.WebAssembly;"})
        try:
            self.driver.get(PAGE.as_uri())
            WebDriverWait(self.driver, 20).until(lambda d: self.value("memo1"))
        finally:
            self.driver.execute_cdp_cmd("Page.removeScriptToEvaluateOnNewDocument", script)
        self.assertIn("WebAssembly", self.value("memo1"))
        self.assertFalse(self.element("button1").is_enabled())

    def test_policy_forbids_every_connection(self):
        self.expect_console_errors = True
        policy = self.driver.find_element(
            By.CSS_SELECTOR, "meta[http-equiv=Content-Security-Policy]").get_attribute("content")
        self.assertIn("default-src 'none'", policy)
        outcome = self.driver.execute_async_script("""
            const done = arguments[arguments.length - 1];
            const blocked = [];
            document.addEventListener('securitypolicyviolation',
                                      (e) => blocked.push(e.effectiveDirective));
            fetch('http://127.0.0.1:9/').then(() => 'fetched', () => 'refused').then((how) => {
              new Image().src = 'http://127.0.0.1:9/image.png';
              setTimeout(() => done([how, blocked]), 200);
            });""")
        self.assertEqual(outcome[0], "refused")
        self.assertIn("connect-src", outcome[1])
        self.assertIn("img-src", outcome[1])


class EnglishPageTest(PageChecks, unittest.TestCase):
    LANGUAGE_FLAGS = ("--lang=en-US", "--accept-lang=en-US,en")
    EXPECTED_LANG = "en"

    def test_language_follows_the_browsers_list(self):
        # What a browser may report, set before the page's script runs; the
        # expected language named here too, so a helper stuck on English fails.
        for name, languages, language, expected in (
                ("first spoken wins", ["de-DE", "zh-TW", "en"], "de-DE", "zh-TW"),
                ("Simplified before Traditional", ["zh-Hans", "zh-Hant"], "zh-Hans", "zh-CN"),
                ("Hong Kong writes Traditional", ["fr", "zh-HK", "zh-CN"], "fr", "zh-TW"),
                ("English before Chinese", ["en-GB", "zh-CN"], "en-GB", "en"),
                ("none spoken", ["fr-FR", "de"], "fr-FR", "en"),
                ("no list, one language", [], "zh-SG", "zh-CN"),
                ("no list, one Traditional language", [], "zh-MO", "zh-TW")):
            with self.subTest(name):
                override = self.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {
                    "source": "Object.defineProperty(Navigator.prototype, 'languages', "
                              f"{{get: () => Object.freeze({json.dumps(languages)})}});"
                              "Object.defineProperty(Navigator.prototype, 'language', "
                              f"{{get: () => {json.dumps(language)}}});"})
                try:
                    self.setUp()
                finally:
                    self.driver.execute_cdp_cmd("Page.removeScriptToEvaluateOnNewDocument", override)
                texts = native_texts(languages or [language])
                self.assertEqual(texts["lang"], expected)
                self.assertEqual(self.js("return document.documentElement.lang"), expected)
                self.assertEqual(self.element("button1").text, texts["convert"])
                self.assertEqual(self.value("memo1"), texts["instructions"])


class ChinesePageTest(PageChecks, unittest.TestCase):
    LANGUAGE_FLAGS = ("--lang=zh-CN", "--accept-lang=zh-CN,zh")
    EXPECTED_LANG = "zh-CN"


class TraditionalChinesePageTest(PageChecks, unittest.TestCase):
    LANGUAGE_FLAGS = ("--lang=zh-TW", "--accept-lang=zh-TW")
    EXPECTED_LANG = "zh-TW"


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]] + OPTIONS, verbosity=2)
