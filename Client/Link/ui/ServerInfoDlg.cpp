#include "ServerInfoDlg.h"

#include "TreeContentsSize.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>

CServerInfoDlg::CServerInfoDlg(QWidget* parent) : QDialog(parent), m_lines(new QTreeWidget(this))
{
    setWindowTitle(tr("Server Information"));
    m_lines->setColumnCount(2);
    m_lines->setHeaderHidden(true);
    m_lines->setRootIsDecorated(false);
    m_lines->setSelectionMode(QAbstractItemView::NoSelection);
    m_lines->setFocusPolicy(Qt::NoFocus);
    m_lines->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_lines);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
}

// A line is a name, a tab and a value; the value keeps whatever line break it has.
void CServerInfoDlg::SetInfo(const ServerInfoRecord* record, const CServerCaps* capabilities)
{
    m_logic.SetInfo(record, capabilities);
    m_lines->clear();
    for (const std::string& line : m_logic.Lines())
    {
        const QString text = QString::fromStdString(line);
        const qsizetype tab = text.indexOf(QLatin1Char('\t'));
        m_lines->addTopLevelItem(
            new QTreeWidgetItem(QStringList{text.left(tab), tab < 0 ? QString() : text.mid(tab + 1)}));
    }
    FitTreeToContents(*m_lines);
}
