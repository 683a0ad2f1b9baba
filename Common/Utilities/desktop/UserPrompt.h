#pragma once

#include <array>
#include <cstdint>
#include <string>

// Message-box types and answers keep their Win32 values: remembered answers are stored by number.
constexpr uint32_t MB_OK = 0x00000000;
constexpr uint32_t MB_OKCANCEL = 0x00000001;
constexpr uint32_t MB_ABORTRETRYIGNORE = 0x00000002;
constexpr uint32_t MB_YESNOCANCEL = 0x00000003;
constexpr uint32_t MB_YESNO = 0x00000004;
constexpr uint32_t MB_RETRYCANCEL = 0x00000005;
constexpr uint32_t MB_TYPEMASK = 0x0000000F;
constexpr uint32_t MB_ICONERROR = 0x00000010;
constexpr uint32_t MB_ICONSTOP = MB_ICONERROR;
constexpr uint32_t MB_ICONQUESTION = 0x00000020;
constexpr uint32_t MB_ICONWARNING = 0x00000030;
constexpr uint32_t MB_ICONEXCLAMATION = MB_ICONWARNING;
constexpr uint32_t MB_ICONINFORMATION = 0x00000040;
constexpr uint32_t MB_ICONMASK = 0x000000F0;
constexpr uint32_t MB_DEFBUTTON1 = 0x00000000;
constexpr uint32_t MB_DEFBUTTON2 = 0x00000100;
constexpr uint32_t MB_DEFBUTTON3 = 0x00000200;
constexpr uint32_t MB_DEFMASK = 0x00000F00;

constexpr int32_t IDOK = 1;
constexpr int32_t IDCANCEL = 2;
constexpr int32_t IDABORT = 3;
constexpr int32_t IDRETRY = 4;
constexpr int32_t IDIGNORE = 5;
constexpr int32_t IDYES = 6;
constexpr int32_t IDNO = 7;

// The seam through which core code talks to the person at the screen. The windowed programs install
// a Qt implementation, command-line programs a console one, tests a scripted recorder.
class CUserPrompt
{
public:
    virtual ~CUserPrompt() = default;

    // Shows text with the buttons and icon of type; returns the answer (IDOK, IDYES, ...).
    virtual int32_t MessageBox(const std::string& text, const std::string& caption, uint32_t type) = 0;
    // The same with a check box labelled checkText below the text, ticked when checked is true on entry;
    // checked holds its state when the box closes. A prompt without check boxes shows the plain box.
    virtual int32_t MessageBoxWithCheck(const std::string& text, const std::string& caption, uint32_t type,
                                        const std::string& checkText, bool& checked)
    {
        (void)checkText;
        (void)checked;
        return MessageBox(text, caption, type);
    }
    // The sound that goes with a message-box icon (MB_OK for the plain beep).
    virtual void Beep(uint32_t type) = 0;
    // Nested: the cursor is busy while at least one Begin is not yet ended.
    virtual void BeginWaitCursor() = 0;
    virtual void EndWaitCursor() = 0;
};

// The prompt in force; a console prompt until a program or test installs another.
CUserPrompt& GetUserPrompt();
// Installs prompt (not owned; nullptr restores the console prompt) and returns the one it replaces.
CUserPrompt* SetUserPrompt(CUserPrompt* prompt);

// The common case: a message box with the program's caption.
int32_t ShowMessage(const std::string& text, uint32_t type = MB_OK);

// The buttons a message box of type shows, in order; unused places are 0.
std::array<int32_t, 3> MessageBoxButtons(uint32_t type);

// The answer a message box of type gives when nobody chooses: its default button.
int32_t DefaultAnswer(uint32_t type);
