#include "ScriptStopDlg.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWindow>

CScriptStopDlg::CScriptStopDlg(std::function<void()> stop, QWidget* parent)
    : QDialog(parent ? parent : QApplication::activeWindow()), m_stop(std::move(stop))
{
    setObjectName(QStringLiteral("ScriptStopDlg"));
    setWindowTitle(QStringLiteral("Running Macro"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("A macro is running.  Stop it to go on working."), this));
    m_stopButton = new QPushButton(QStringLiteral("&Stop"), this);
    m_stopButton->setObjectName(QStringLiteral("stop"));
    layout->addWidget(m_stopButton, 0, Qt::AlignHCenter);
    connect(m_stopButton, &QPushButton::clicked, this,
            [this]
            {
                m_stopButton->setEnabled(false);
                m_stop();
            });
    qApp->installEventFilter(this);
}

CScriptStopDlg::~CScriptStopDlg()
{
    qApp->removeEventFilter(this);
}

void CScriptStopDlg::reject()
{
    // Escape or the close box stop the macro; the window goes when the macro has ended.
    m_stopButton->click();
}

bool CScriptStopDlg::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type())
    {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::Wheel:
    case QEvent::Close:
    {
        // Input reaches a window before its widgets.
        if (watched->isWindowType())
            return watched != static_cast<QObject*>(windowHandle());
        auto* widget = qobject_cast<QWidget*>(watched);
        return !(widget && (widget == this || isAncestorOf(widget)));
    }
    default:
        return false;
    }
}
