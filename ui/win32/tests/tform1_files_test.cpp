// Files read by TForm1: dropped on it as the system delivers a drop (a
// WM_DROPFILES carrying the files' UTF-16 paths), or chosen with Ctrl+O.
// What a file's bytes give is the documents library's business; these tests
// check that the window reads the file whole and off its own thread, shows
// what the library gives as DocumentText lays it out, keeps answering
// meanwhile, and cancels. Where a test needs a slow document it puts its own
// conversion in place of the library's.
#include "DocumentText.h"
#include "Form1Fixture.h"
#include "compound_file_builder.h"
#include "doc_builder.h"
#include "document_builder.h"
#include "document_formulas.h"
#include "docx_writer.h"
#include "office_math.h"
#include "office_math_docx.h"
#include "sample_equations.h"
#include "word_document.h"

#include <shlobj.h>
#include <windows.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

using tamblix::WrapMode;
using tamblix::documents::ContainerKind;
using tamblix::documents::DocumentFormulas;
using tamblix::documents::Formula;
using tamblix::documents::Progress;
namespace builders = tamblix::documents::testing;

// When a timer of the test's own fired while the window was reading.
std::vector<ULONGLONG> g_ticks;
const TFileReader* g_reader = nullptr;

// UTF-8 with LF as Memo1 and the status line hold it: UTF-16 with CR LF.
std::wstring BoxText(const std::string& utf8)
{
    std::wstring wide(utf8.size(), L'\0');
    wide.resize(static_cast<std::size_t>(
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(),
                            static_cast<int>(wide.size()))));
    std::wstring text;
    for (const wchar_t unit : wide) {
        if (unit == L'\n')
            text += L'\r';
        text += unit;
    }
    return text;
}

std::string Utf8(const std::wstring& text)
{
    return tamblix::form::Utf8(std::u16string(text.begin(), text.end()));
}

// What the window must show for a file: the library's result, laid out.
tamblix::form::DocumentView ExpectedView(const std::string& bytes, const std::wstring& name,
                                         WrapMode mode)
{
    return tamblix::form::ViewDocument(tamblix::documents::ConvertDocument(bytes, mode),
                                       std::u16string(name.begin(), name.end()), ExpectedTexts());
}

std::wstring Message(std::u16string_view pattern, const std::wstring& name)
{
    return BoxText(tamblix::form::FillIn(pattern, {{"file", Utf8(name)}}));
}

// Small files of each kind, with MathType's own equations in them.
std::string EquationObject(int which = 0)
{
    return builders::BuildEquationObject(
        tamblix::bench::TypicalEquations().at(static_cast<std::size_t>(which)));
}

std::string Rtf()
{
    const std::string object =
        builders::RtfObject("Equation.DSMT4", builders::Ole1("Equation.DSMT4", EquationObject(1)));
    return R"({\rtf1\ansi\deff0{\fonttbl{\f0 Times New Roman;}}\pard Energy )" + object
        + R"( is conserved.\par\pard\qc )"
        + builders::RtfObject("Equation.DSMT4", builders::Ole1("Equation.DSMT4", EquationObject(2)))
        + R"(\par})";
}

std::string WordBinary()
{
    const std::string text = "Inline " + builders::EmbedField("Equation.DSMT4") + " in text.\r\t"
        + builders::EmbedField("Equation.DSMT4") + "\r";
    builders::Streams streams =
        builders::BuildWordStreams(text,
                                   {{builders::SeparatorOf(text, 0), 1000},
                                    {builders::SeparatorOf(text, text.find('\t')), 2000}});
    const std::pair<const char*, std::size_t> objects[] = {{"ObjectPool/_1000", 3},
                                                           {"ObjectPool/_2000", 4}};
    for (const auto& [storage, which] : objects) {
        const builders::Streams object = builders::EquationObjectStreams(
            tamblix::bench::TypicalEquations().at(which), "Equation.DSMT4", storage);
        streams.insert(streams.end(), object.begin(), object.end());
    }
    return builders::BuildCompoundFile(streams);
}

// Holds a read at one formula until the test has seen what it waits for, so
// that what the window shows never depends on how fast the machine reads. A
// cancel still ends the wait.
struct ReadGate {
    std::size_t at = static_cast<std::size_t>(-1);
    std::atomic<bool> open{false};

    // progress as the reader is told it, waiting first at formula at.
    bool Pass(const Progress& progress, std::size_t done, std::size_t total)
    {
        if (done == at) {
            while (!open) {
                if (!progress(done, total))
                    return false;
                Sleep(1);
            }
        }
        return progress(done, total);
    }
};

// A conversion in the library's place, run on the reader's worker thread: it
// records what it was given and answers with a document of count formulas,
// taking pause over each, as a large document would.
struct FakeConversion {
    std::size_t count = 3;
    std::chrono::microseconds pause{0};
    ReadGate gate;

    std::atomic<std::size_t> reached{0};
    std::atomic<bool> stopped{false};
    std::atomic<bool> called{false};
    std::mutex mutex;
    std::string bytes;
    WrapMode mode = WrapMode::wmNone;

    DocumentFormulas operator()(std::string_view file, WrapMode wrap, const Progress& progress)
    {
        {
            const std::lock_guard lock(mutex);
            bytes = file;
            mode = wrap;
        }
        called = true;
        DocumentFormulas result;
        result.kind = ContainerKind::Docx;
        for (std::size_t i = 0; i < count; ++i) {
            reached = i;
            if (!gate.Pass(progress, i, count)) {
                stopped = true;
                result.cancelled = true;
                return result;
            }
            std::this_thread::sleep_for(pause);
            Formula formula;
            formula.display = i % 2 == 0;
            formula.latex = "$x_{" + std::to_string(i) + "}$";
            result.formulas.push_back(formula);
        }
        progress(count, count);
        return result;
    }
};

class Form1FilesTest : public Form1Test {
protected:
    void SetUp() override
    {
        Form1Test::SetUp();
        wchar_t temp[MAX_PATH + 1]{};
        ASSERT_NE(GetTempPathW(MAX_PATH + 1, temp), 0U);
        folder = std::wstring(temp) + L"tamblix-files-" + std::to_wstring(GetCurrentProcessId())
            + L"-" + std::to_wstring(GetTickCount64());
        ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
        form->ChooseFile = [] {
            ADD_FAILURE() << "the system's open dialog must not open in a test";
            return std::wstring();
        };
        editBefore = Text(form->Edit1);
        memoBefore = Text(form->Memo1);
    }

    void TearDown() override
    {
        // The window waits for a read still running, which must not hang.
        Form1Test::TearDown();
        for (const std::wstring& file : files)
            DeleteFileW(file.c_str());
        RemoveDirectoryW((folder + L"\\folder.docx").c_str());
        RemoveDirectoryW(folder.c_str());
    }

    std::wstring WriteFile(const std::wstring& name, const std::string& bytes)
    {
        const std::wstring path = folder + L"\\" + name;
        const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
        EXPECT_NE(file, INVALID_HANDLE_VALUE) << "error " << GetLastError();
        for (std::size_t at = 0; file != INVALID_HANDLE_VALUE && at < bytes.size();) {
            const auto piece =
                static_cast<DWORD>(std::min<std::size_t>(bytes.size() - at, 1 << 24));
            DWORD written = 0;
            if (!::WriteFile(file, bytes.data() + at, piece, &written, nullptr) || written == 0) {
                ADD_FAILURE() << "error " << GetLastError();
                break;
            }
            at += written;
        }
        CloseHandle(file);
        files.push_back(path);
        return path;
    }

    // As the system delivers a drop: a DROPFILES block with the paths, each
    // ended by a NUL and the list by one more, to the window that takes files.
    void Drop(const std::vector<std::wstring>& paths)
    {
        std::wstring list;
        for (const std::wstring& path : paths)
            list += path + L'\0';
        list += L'\0';
        const std::size_t bytes = sizeof(DROPFILES) + list.size() * sizeof(wchar_t);
        const HGLOBAL block = GlobalAlloc(GHND, bytes);
        ASSERT_NE(block, nullptr);
        auto* drop = static_cast<DROPFILES*>(GlobalLock(block));
        drop->pFiles = sizeof(DROPFILES);
        drop->pt = {40, 40};
        drop->fNC = FALSE;
        drop->fWide = TRUE;
        std::memcpy(reinterpret_cast<char*>(drop) + sizeof(DROPFILES), list.data(),
                    list.size() * sizeof(wchar_t));
        GlobalUnlock(block);
        PostMessageW(form->Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(block), 0);
        Pump();
    }

    // Messages pumped as the program's loop does until done says so; false
    // after timeout.
    bool PumpUntil(const std::function<bool()>& done, DWORD timeout = 60000)
    {
        const ULONGLONG end = GetTickCount64() + timeout;
        while (!done()) {
            if (GetTickCount64() > end)
                return false;
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
            Pump();
        }
        return true;
    }

    bool ReadEnds()
    {
        return PumpUntil([this] { return !form->Reader.Busy(); });
    }

    std::shared_ptr<FakeConversion> Fake()
    {
        auto fake = std::make_shared<FakeConversion>();
        form->Reader.convert = [fake](std::string_view file, WrapMode mode,
                                      const Progress& progress) {
            return (*fake)(file, mode, progress);
        };
        return fake;
    }

    void ExpectUntouched()
    {
        EXPECT_EQ(Text(form->Edit1), editBefore);
        EXPECT_EQ(Text(form->Memo1), memoBefore);
    }

    void ExpectMemo1AllSelectedAndFocused()
    {
        EXPECT_TRUE(AllSelected(form->Memo1));
        EXPECT_EQ(GetFocus(), form->Memo1);
    }

    // A name in two other scripts where the file system takes one: Wine
    // takes only what the host's locale for characters (LC_CTYPE, LC_ALL) can
    // spell, and a locale that is not installed spells ASCII alone.
    std::wstring UnicodeName()
    {
        const std::wstring name = L"\u8AD6\u6587 \u03B1.docx";
        const std::wstring path = folder + L"\\" + name;
        const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            CloseHandle(file);
            DeleteFileW(path.c_str());
            return name;
        }
        std::printf("Non-ASCII file names untested: the host's locale cannot spell them\n");
        return L"paper one.docx";
    }

    std::wstring folder;
    std::vector<std::wstring> files;
    std::wstring editBefore;
    std::wstring memoBefore;
};

// Each kind of file the library reads, with real MathType equations, under a
// name in another script: Memo1 gets what DocumentText lays out, ready to copy.
TEST_F(Form1FilesTest, EachKindOfFileFillsMemo1)
{
    const struct {
        std::wstring name;
        std::string bytes;
    } cases[] = {
        {UnicodeName(), tamblix::bench::DocxOfEquations(4)},
        {L"paper.rtf", Rtf()},
        {L"thesis.doc", WordBinary()},
        {L"oleObject1.bin", EquationObject()},
        {L"eq.eps", builders::Eps(tamblix::bench::TypicalEquations().at(5))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf8(c.name));
        const tamblix::form::DocumentView view =
            ExpectedView(c.bytes, c.name, WrapMode::wmEquation);
        ASSERT_TRUE(view.result) << view.status;
        Drop({WriteFile(c.name, c.bytes)});
        ASSERT_TRUE(ReadEnds());
        EXPECT_EQ(Text(form->Memo1), BoxText(*view.result));
        EXPECT_EQ(Text(form->StatusLine), BoxText(view.status));
        EXPECT_EQ(Text(form->Edit1), editBefore);
        ExpectMemo1AllSelectedAndFocused();
        SetFocus(form->Edit1);
    }
}

// The status line says why, in the user's language; Edit1 and Memo1 stay,
// and so does the focus.
TEST_F(Form1FilesTest, FilesThatGiveNoFormulaOnlySayWhy)
{
    std::string eps = builders::Eps(tamblix::bench::TypicalEquations().at(0));
    eps.resize(eps.size() / 2);
    const struct {
        std::wstring name;
        std::string bytes;
    } cases[] = {
        {L"notes.txt", "\\[x^2\\] is a formula\n"},
        {L"figure.png", std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16)},
        {L"empty.docx", ""},
        {L"corrupt.docx", std::string("PK\x03\x04\x14\0\0\0garbage", 15)},
        {L"corrupt.doc", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\0\0\0", 11)},
        {L"corrupt.rtf", "{\\rtf1 {\\object"},
        {L"truncated.eps", eps},
        {L"words.docx",
         [] {
             tamblix::testing_docx::DocxWriter docx;
             docx.AddText("No formula here.");
             return docx.Build();
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf8(c.name));
        const tamblix::form::DocumentView view =
            ExpectedView(c.bytes, c.name, WrapMode::wmEquation);
        ASSERT_FALSE(view.result) << "the library now finds a formula here";
        Drop({WriteFile(c.name, c.bytes)});
        ASSERT_TRUE(ReadEnds());
        EXPECT_EQ(Text(form->StatusLine), BoxText(view.status));
        EXPECT_NE(Text(form->StatusLine).find(c.name), std::wstring::npos);
        ExpectUntouched();
        EXPECT_EQ(GetFocus(), form->Edit1);
    }

    // A folder is no file; a missing file says what the system says; a file
    // over the size limit is not read.
    const std::wstring folderName = L"folder.docx";
    ASSERT_TRUE(CreateDirectoryW((folder + L"\\" + folderName).c_str(), nullptr));
    Drop({folder + L"\\" + folderName});
    ASSERT_TRUE(ReadEnds());
    EXPECT_EQ(Text(form->StatusLine), Message(ExpectedTexts().notFormulaFile, folderName));
    Drop({folder + L"\\gone.docx"});
    ASSERT_TRUE(ReadEnds());
    const std::wstring unreadable = Message(ExpectedTexts().fileUnreadable, L"gone.docx");
    const std::wstring said = Text(form->StatusLine);
    EXPECT_EQ(said.substr(0, unreadable.find(L"{reason}")),
              unreadable.substr(0, unreadable.find(L"{reason}")));
    EXPECT_EQ(said.find(L"{reason}"), std::wstring::npos);

    // Over the size limit: never read. Sparse, the size is there without the bytes.
    const std::wstring large = WriteFile(L"large.docx", "");
    const HANDLE file = CreateFileW(large.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    LARGE_INTEGER end{};
    end.QuadPart = static_cast<LONGLONG>((TFileReader::kMaxMegabytes << 20) + 1);
    EXPECT_TRUE(SetFilePointerEx(file, end, nullptr, FILE_BEGIN) && SetEndOfFile(file));
    CloseHandle(file);
    Drop({large});
    ASSERT_TRUE(ReadEnds());
    EXPECT_EQ(Text(form->StatusLine),
              BoxText(tamblix::form::FillIn(
                  ExpectedTexts().fileTooLarge,
                  {{"file", "large.docx"},
                   {"megabytes", tamblix::form::GroupedNumber(TFileReader::kMaxMegabytes)}})));
    ExpectUntouched();
}

// The system hands a drop to the nearest window that takes files, from the
// control under the pointer up: that is the form, over every control. Of
// several files, the first is read. The wrapping the radio buttons say goes
// to the conversion.
TEST_F(Form1FilesTest, DropsAnywhereReachTheFormWithTheCheckedWrapping)
{
    for (HWND control : {form->Edit1, form->Memo1, form->rbS, form->Button1, form->CheckBox1,
                         form->StatusLine, form->Panel2, form->Panel3, form->Panel4}) {
        HWND taker = control;
        while (taker != nullptr && (GetWindowLongPtrW(taker, GWL_EXSTYLE) & WS_EX_ACCEPTFILES) == 0)
            taker = GetParent(taker);
        EXPECT_EQ(taker, form->Handle()) << GetDlgCtrlID(control);
    }

    auto fake = Fake();
    const struct {
        HWND radio;
        WrapMode mode;
    } cases[] = {{form->rbSS, WrapMode::wmDoubleDollar},
                 {form->rbS, WrapMode::wmDollar},
                 {form->rbNone, WrapMode::wmNone},
                 {form->rbEq, WrapMode::wmEquation}};
    for (const auto& c : cases) {
        Click(c.radio);
        Drop({WriteFile(L"a b.docx", "PK\x03\x04 first"),
              WriteFile(L"c.docx", "PK\x03\x04 second")});
        ASSERT_TRUE(ReadEnds());
        const std::lock_guard lock(fake->mutex);
        EXPECT_EQ(fake->mode, c.mode);
        EXPECT_EQ(fake->bytes, "PK\x03\x04 first");
    }
    DocumentFormulas expected;
    expected.kind = ContainerKind::Docx;
    for (std::size_t i = 0; i < 3; ++i) {
        Formula formula;
        formula.display = i % 2 == 0;
        formula.latex = "$x_{" + std::to_string(i) + "}$";
        expected.formulas.push_back(formula);
    }
    const auto view = tamblix::form::ViewDocument(expected, u"a b.docx", ExpectedTexts());
    EXPECT_EQ(Text(form->Memo1), BoxText(*view.result));
    EXPECT_EQ(Text(form->Edit1), editBefore);
    ExpectMemo1AllSelectedAndFocused();
}

// An equation object's formula reaches Memo1 as Enter would put it there.
TEST_F(Form1FilesTest, AnEquationShowsAsAConversionWould)
{
    form->Reader.convert = [](std::string_view, WrapMode mode, const Progress&) {
        DocumentFormulas result;
        result.kind = ContainerKind::EquationObject;
        Formula formula;
        formula.latex =
            tamblix::ConvertFormula(std::string_view("\\[\\sqrt {{b^2} - 4ac} \\]"), mode);
        result.formulas.push_back(formula);
        return result;
    };
    Drop({WriteFile(L"oleObject1.bin", "\xD0\xCF")});
    ASSERT_TRUE(ReadEnds());
    const std::wstring fromFile = Text(form->Memo1);
    ExpectMemo1AllSelectedAndFocused();
    Click(form->Button1);
    EXPECT_EQ(Text(form->Memo1), fromFile);
    // A conversion clears the message about the file.
    EXPECT_EQ(Text(form->StatusLine), L"");
}

TEST_F(Form1FilesTest, CtrlOReadsTheChosenFileFromAnyControl)
{
    auto fake = Fake();
    int asked = 0;
    std::wstring chosen;
    form->ChooseFile = [&] {
        ++asked;
        return chosen;
    };

    // The dialog cancelled: nothing read, nothing changed, no O typed.
    Press('O', false, true);
    EXPECT_EQ(asked, 1);
    Pump();
    EXPECT_FALSE(fake->called);
    ExpectUntouched();

    chosen = WriteFile(L"chosen.docx", "PK\x03\x04 chosen");
    for (HWND control : {form->Memo1, form->rbEq, form->Button1}) {
        SetFocus(control);
        Press('O', false, true);
        ASSERT_TRUE(ReadEnds());
        EXPECT_EQ(Text(form->Memo1).rfind(L"% chosen.docx", 0), 0U);
    }
    EXPECT_EQ(asked, 4);
    const std::lock_guard lock(fake->mutex);
    EXPECT_EQ(fake->bytes, "PK\x03\x04 chosen");
}

// Ctrl+S: nothing before a .docx was read; then the document written back
// beside itself as the library writes it, its formulas Word equations, and
// never over the document read.
TEST_F(Form1FilesTest, CtrlSSavesWordEquationsBesideTheDocument)
{
    int asked = 0;
    std::wstring proposed;
    std::wstring chosen;
    form->ChooseSaveFile = [&](const std::wstring& path) {
        ++asked;
        proposed = path;
        return chosen;
    };
    Press('S', false, true);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(Text(form->StatusLine), BoxText(tamblix::form::Utf8(ExpectedTexts().nothingToSave)));

    std::vector<std::string> objects;
    for (const std::string& mtef : tamblix::bench::TypicalEquations()) {
        objects.push_back(builders::BuildEquationObject(mtef));
        if (objects.size() == 3)
            break;
    }
    const std::string docx = tamblix::testing::BuildWordDocument(objects, 3);
    const std::wstring original = WriteFile(L"thesis.docx", docx);
    Drop({original});
    ASSERT_TRUE(ReadEnds());

    // The dialog cancelled: nothing written.
    const std::wstring readStatus = Text(form->StatusLine);
    Press('S', false, true);
    EXPECT_EQ(asked, 1);
    const std::wstring saved = folder + L"\\thesis (Office Math).docx";
    EXPECT_EQ(proposed, saved);
    EXPECT_EQ(Text(form->StatusLine), readStatus);
    EXPECT_EQ(GetFileAttributesW(saved.c_str()), INVALID_FILE_ATTRIBUTES);

    chosen = original;
    Press('S', false, true);
    EXPECT_EQ(Text(form->StatusLine),
              BoxText(tamblix::form::FillIn(ExpectedTexts().saveOverOriginal,
                                            {{"file", "thesis.docx"}})));

    chosen = saved;
    files.push_back(saved);
    Press('S', false, true);
    EXPECT_EQ(
        Text(form->StatusLine),
        BoxText(tamblix::form::FillIn(ExpectedTexts().documentSaved,
                                      {{"file", "thesis (Office Math).docx"}, {"count", "3"}})));
    const auto read = [](const std::wstring& path) {
        std::string bytes;
        if (FILE* file = _wfopen(path.c_str(), L"rb")) {
            char piece[4096];
            for (std::size_t got; (got = std::fread(piece, 1, sizeof piece, file)) > 0;)
                bytes.append(piece, got);
            std::fclose(file);
        }
        return bytes;
    };
    EXPECT_EQ(read(original), docx);
    const std::string written = read(saved);
    const auto expected = tamblix::documents::WriteBackOfficeMath(docx);
    ASSERT_TRUE(expected.ok());
    EXPECT_EQ(written, expected.docx);
    const DocumentFormulas again = tamblix::documents::ConvertDocument(written, WrapMode::wmNone);
    ASSERT_EQ(again.formulas.size(), 3U);
    for (const Formula& formula : again.formulas)
        EXPECT_EQ(formula.ole_class, tamblix::documents::kOfficeMathClass);
}

// A .docx of 5,000 MathType equations, about 100 MB with its picture, read
// by the library while the window keeps handling messages and its timers keep
// firing, the status line showing the count as it grows. The read is held
// halfway until the count has shown, however fast the machine; the time it
// took is printed, not judged.
TEST_F(Form1FilesTest, LargeDocumentKeepsTheWindowAnswering)
{
    std::vector<std::string> objects;
    std::size_t objectBytes = 0;
    for (const std::string& mtef : tamblix::bench::TypicalEquations()) {
        objects.push_back(builders::BuildEquationObject(mtef));
        objectBytes += objects.back().size();
    }
    const std::size_t picture = (std::size_t{100} << 20) - objectBytes * 500;
    std::string bytes = tamblix::testing::BuildWordDocument(objects, 5000, picture);
    const std::wstring path = WriteFile(L"big.docx", bytes);
    const std::size_t size = bytes.size();
    bytes = {};
    auto gate = std::make_shared<ReadGate>();
    gate->at = 2500;
    form->Reader.convert = [gate](std::string_view file, WrapMode mode, const Progress& progress) {
        return tamblix::documents::ConvertDocument(
            file, mode,
            [&](std::size_t done, std::size_t total) { return gate->Pass(progress, done, total); });
    };

    // The progress shown comes from the counts the reader hands out.
    std::set<std::wstring> counts;
    for (std::size_t done = 0; done <= 5000; ++done)
        counts.insert(
            BoxText(tamblix::form::ProgressText(u"big.docx", done, 5000, ExpectedTexts())));
    counts.insert(BoxText(tamblix::form::ProgressText(u"big.docx", 0, 0, ExpectedTexts())));

    g_ticks.clear();
    g_reader = &form->Reader;
    SetTimer(form->Handle(), 77, 20, [](HWND, UINT, UINT_PTR, DWORD) {
        if (g_reader->Busy())
            g_ticks.push_back(GetTickCount64());
    });
    std::set<std::wstring> shown;
    const auto start = std::chrono::steady_clock::now();
    Drop({path});
    ASSERT_TRUE(form->Reader.Busy());
    const bool ended = PumpUntil(
        [&] {
            const std::wstring text = Text(form->StatusLine);
            shown.insert(text);
            if (counts.count(text) != 0)
                gate->open = true;
            return !form->Reader.Busy();
        },
        600000);
    const auto seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    KillTimer(form->Handle(), 77);
    ASSERT_TRUE(ended);
    ASSERT_GE(g_ticks.size(), 2U);
    // The last tick while the worker ran tells the worker's time from Memo1's.
    const double filling = seconds - static_cast<double>(g_ticks.back() - g_ticks.front()) / 1000;
    std::printf("5,000 formulas, %zu bytes: %.2f s in all, about %.2f s of it filling Memo1 "
                "(%d units)\n",
                size, seconds, filling, GetWindowTextLengthW(form->Memo1));

    std::size_t progressShown = 0;
    for (const std::wstring& text : shown)
        progressShown += counts.count(text);
    EXPECT_GE(progressShown, 1U);
    // Never a quarter of a second without a timer firing while the worker ran.
    for (std::size_t k = 1; k < g_ticks.size(); ++k)
        EXPECT_LT(g_ticks[k] - g_ticks[k - 1], 250U) << "tick " << k;
    const std::wstring count = BoxText(tamblix::form::FillIn(
        ExpectedTexts().formulaCount, {{"file", "big.docx"}, {"count", "5,000"}}));
    EXPECT_EQ(Text(form->Memo1).rfind(L"% " + count + L"\r\n", 0), 0U);
    EXPECT_EQ(Text(form->StatusLine), count);
    ExpectMemo1AllSelectedAndFocused();
}

// 100 MB on disk and 5,000 formulas: nothing for the first half second, then
// the count, while the window answers. The read waits halfway until the
// count has shown.
TEST_F(Form1FilesTest, LargeFileShowsProgressAfterHalfASecond)
{
    auto fake = Fake();
    fake->count = 5000;
    fake->gate.at = 2500;
    std::string bytes(std::size_t{100} << 20, 'x');
    bytes.replace(0, 4, "PK\x03\x04");
    const std::wstring path = WriteFile(L"big.docx", bytes);
    bytes = {};

    std::vector<std::pair<double, std::wstring>> shown;
    const auto start = std::chrono::steady_clock::now();
    Drop({path});
    ASSERT_TRUE(PumpUntil(
        [&] {
            const std::wstring text = Text(form->StatusLine);
            if (shown.empty() || shown.back().second != text)
                shown.emplace_back(
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
                    text);
            if (!text.empty())
                fake->gate.open = true;
            return !form->Reader.Busy();
        },
        600000));
    ASSERT_GE(shown.size(), 3U);
    EXPECT_EQ(shown.front().second, L"");
    // The window's timer waits half a second from the drop; no clock is fast
    // enough to show it sooner.
    EXPECT_GE(shown[1].first, 0.45);
    const std::wstring count = BoxText(tamblix::form::FillIn(
        ExpectedTexts().formulaCount, {{"file", "big.docx"}, {"count", "5,000"}}));
    EXPECT_NE(shown[1].second.find(L"big.docx"), std::wstring::npos);
    EXPECT_NE(shown[1].second, count);
    EXPECT_EQ(shown.back().second, count);
    const std::lock_guard lock(fake->mutex);
    EXPECT_EQ(fake->bytes.size(), std::size_t{100} << 20);
}

TEST_F(Form1FilesTest, EscCancelsAndIsThenTheControlsAgain)
{
    auto fake = Fake();
    fake->count = 5000;
    fake->pause = std::chrono::milliseconds(2);
    fake->gate.at = 20; // still reading when the test acts, however fast
    Drop({WriteFile(L"big.docx", "PK\x03\x04")});
    ASSERT_TRUE(PumpUntil([&] { return fake->reached > 10; }));

    SetFocus(form->Memo1);
    Press(VK_ESCAPE);
    EXPECT_FALSE(form->Reader.Busy());
    const std::wstring cancelled = Message(ExpectedTexts().readingCancelled, L"big.docx");
    EXPECT_EQ(Text(form->StatusLine), cancelled);
    ASSERT_TRUE(PumpUntil([&] { return fake->stopped.load(); }));
    EXPECT_LT(fake->reached, 5000U);
    PumpUntil([] { return false; }, 200);
    ExpectUntouched();
    EXPECT_EQ(Text(form->StatusLine), cancelled);

    // Nothing being read, Esc is the controls' again and changes nothing.
    Press(VK_ESCAPE);
    EXPECT_EQ(Text(form->StatusLine), cancelled);
    EXPECT_EQ(GetFocus(), form->Memo1);
}

TEST_F(Form1FilesTest, TheNextFileCancels)
{
    auto fake = Fake();
    fake->count = 5000;
    fake->pause = std::chrono::milliseconds(2);
    fake->gate.at = 20; // still reading when the test acts, however fast
    Drop({WriteFile(L"big.docx", "PK\x03\x04")});
    ASSERT_TRUE(PumpUntil([&] { return fake->reached > 10; }));

    form->Reader.convert = [](std::string_view file, WrapMode mode, const Progress& progress) {
        return tamblix::documents::ConvertDocument(file, mode, progress);
    };
    Drop({WriteFile(L"notes.txt", "plain words")});
    ASSERT_TRUE(ReadEnds());
    const std::wstring notes = Message(ExpectedTexts().notFormulaFile, L"notes.txt");
    EXPECT_EQ(Text(form->StatusLine), notes);
    ASSERT_TRUE(PumpUntil([&] { return fake->stopped.load(); }));
    PumpUntil([] { return false; }, 200);
    ExpectUntouched();
    EXPECT_EQ(Text(form->StatusLine), notes);
}

// Closing the window while a read runs waits for the worker, which stops at
// its next formula, and loses nothing it posted.
TEST_F(Form1FilesTest, ClosingWhileReadingEnds)
{
    auto fake = Fake();
    fake->count = 5000;
    fake->pause = std::chrono::milliseconds(2);
    fake->gate.at = 20; // still reading when the test acts, however fast
    Drop({WriteFile(L"big.docx", "PK\x03\x04")});
    ASSERT_TRUE(PumpUntil([&] { return fake->reached > 10; }));
    form.reset();
    EXPECT_TRUE(fake->stopped);
}

// One line in the window's font under Memo1; a message longer than the line
// is shown shortened while the control keeps it whole.
TEST_F(Form1FilesTest, StatusLineIsOneLineCutShortWithAnEllipsis)
{
    const LONG_PTR style = GetWindowLongPtrW(form->StatusLine, GWL_STYLE);
    EXPECT_EQ(style & SS_TYPEMASK, SS_LEFTNOWORDWRAP);
    EXPECT_TRUE(style & SS_ENDELLIPSIS);
    EXPECT_TRUE(style & SS_NOPREFIX);
    EXPECT_FALSE(style & WS_TABSTOP);
    EXPECT_EQ(Text(form->StatusLine), L"");
    // Its font's line, with accents above and descenders below, fits its height.
    const HDC dc = GetDC(form->StatusLine);
    const HGDIOBJ old =
        SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(form->StatusLine, WM_GETFONT, 0, 0)));
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(form->StatusLine, dc);
    RECT line{};
    GetClientRect(form->StatusLine, &line);
    EXPECT_LE(metrics.tmHeight, line.bottom);

    const std::wstring name = std::wstring(200, L'n') + L" & notes.txt";
    Drop({WriteFile(name, "words")});
    ASSERT_TRUE(ReadEnds());
    EXPECT_EQ(Text(form->StatusLine), Message(ExpectedTexts().notFormulaFile, name));
    RECT client{};
    GetClientRect(form->Handle(), &client);
    EXPECT_EQ(client.right, 710);
    EXPECT_EQ(client.bottom, 338);
}

} // namespace
