#pragma once

#include <memory>

class QWidget;
class CQtUserPrompt;
class CQtProgressWindows;
class CQtFileChooser;
class CQtClipboard;
class CQtDesktopOpener;
class CQtProcessRunner;
class CQtTextMeasurer;
class CTitleFitter;
class CUserPrompt;
class CProgressWindows;
class CFileChooser;
class CClipboard;
class CDesktopOpener;
class CProcessRunner;
class CTextMeasurer;

// The Qt implementations of the seams, installed for the object's lifetime: message boxes, progress
// windows, file dialogs, the desktop's clipboard, the desktop opener, the process runner and
// the text measurer. The clock
// stays the system's. What was installed before comes back when the object goes.
class CQtSeams
{
public:
    CQtSeams();
    ~CQtSeams();
    CQtSeams(const CQtSeams&) = delete;
    CQtSeams& operator=(const CQtSeams&) = delete;

    // The window that message boxes, progress windows and file dialogs are placed over (the main window).
    void SetOwner(QWidget* owner);

    CQtUserPrompt& Prompt() { return *m_prompt; }
    CQtProgressWindows& ProgressWindows() { return *m_progress; }

private:
    std::unique_ptr<CQtUserPrompt> m_prompt;
    std::unique_ptr<CQtProgressWindows> m_progress;
    std::unique_ptr<CQtFileChooser> m_chooser;
    std::unique_ptr<CQtClipboard> m_clipboard;
    std::unique_ptr<CQtDesktopOpener> m_opener;
    std::unique_ptr<CQtProcessRunner> m_runner;
    std::unique_ptr<CQtTextMeasurer> m_measurer;
    std::unique_ptr<CTitleFitter> m_titleFitter; // every dialog as wide as its title
    CUserPrompt* m_previousPrompt = nullptr;
    CProgressWindows* m_previousProgress = nullptr;
    CFileChooser* m_previousChooser = nullptr;
    CClipboard* m_previousClipboard = nullptr;
    CDesktopOpener* m_previousOpener = nullptr;
    CProcessRunner* m_previousRunner = nullptr;
    CTextMeasurer* m_previousMeasurer = nullptr;
};

// What a window program calls once its QApplication exists; keep the result until the program ends.
std::unique_ptr<CQtSeams> InstallQtSeams();
