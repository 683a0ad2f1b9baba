#include "QtSeams.h"

#include "QtClipboard.h"
#include "QtDesktopOpener.h"
#include "QtFileChooser.h"
#include "QtProcessRunner.h"
#include "QtProgressWindows.h"
#include "QtTextMeasurer.h"
#include "TitleFitter.h"

#include "QtUserPrompt.h"
#include <QApplication>

CQtSeams::CQtSeams()
    : m_prompt(std::make_unique<CQtUserPrompt>()), m_progress(std::make_unique<CQtProgressWindows>()),
      m_chooser(std::make_unique<CQtFileChooser>()), m_clipboard(std::make_unique<CQtClipboard>()),
      m_opener(std::make_unique<CQtDesktopOpener>()), m_runner(std::make_unique<CQtProcessRunner>()),
      m_measurer(std::make_unique<CQtTextMeasurer>())
{
    m_previousPrompt = SetUserPrompt(m_prompt.get());
    m_previousProgress = SetProgressWindows(m_progress.get());
    m_previousChooser = SetFileChooser(m_chooser.get());
    m_previousClipboard = SetClipboard(m_clipboard.get());
    m_previousOpener = SetDesktopOpener(m_opener.get());
    m_previousRunner = SetProcessRunner(m_runner.get());
    m_previousMeasurer = SetTextMeasurer(m_measurer.get());
    if (QCoreApplication::instance())
    {
        m_titleFitter = std::make_unique<CTitleFitter>();
        QCoreApplication::instance()->installEventFilter(m_titleFitter.get());
    }
}

CQtSeams::~CQtSeams()
{
    if (m_titleFitter && QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(m_titleFitter.get());
    SetTextMeasurer(m_previousMeasurer);
    SetProcessRunner(m_previousRunner);
    SetDesktopOpener(m_previousOpener);
    SetClipboard(m_previousClipboard);
    SetFileChooser(m_previousChooser);
    SetProgressWindows(m_previousProgress);
    SetUserPrompt(m_previousPrompt);
}

void CQtSeams::SetOwner(QWidget* owner)
{
    m_prompt->SetOwner(owner);
    m_progress->SetOwner(owner);
    m_chooser->SetOwner(owner);
}

std::unique_ptr<CQtSeams> InstallQtSeams()
{
    return std::make_unique<CQtSeams>();
}
