#include "QtFileChooser.h"

#include <QApplication>
#include <QFileDialog>
#include <QStringList>

QString CQtFileChooser::ToQtFilter(const std::string& filter)
{
    QStringList entries;
    for (const FileFilterEntry& entry : ParseFileFilter(filter))
    {
        QStringList patterns;
        for (const std::string& pattern : entry.patterns)
            patterns << (pattern == "*.*" ? QStringLiteral("*") : QString::fromStdString(pattern));
        QString description = QString::fromStdString(entry.description);
        description.replace(QStringLiteral("(*.*)"), QStringLiteral("(*)"));
        // Qt takes the patterns from the parentheses; a description without them gets them added.
        if (!description.contains(QLatin1Char('(')))
            description += QStringLiteral(" (%1)").arg(patterns.join(QLatin1Char(' ')));
        entries << description;
    }
    return entries.join(QStringLiteral(";;"));
}

bool CQtFileChooser::Choose(const FileChooserRequest& request, std::string& path)
{
    QWidget* owner = m_owner ? m_owner.data() : QApplication::activeWindow();
    QFileDialog dialog(owner, QString::fromStdString(request.title),
                       QString::fromStdString(request.initialPath), ToQtFilter(request.filter));
    dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(request.folder ? QFileDialog::Directory
                       : request.save ? QFileDialog::AnyFile
                                      : QFileDialog::ExistingFile);
    if (request.folder)
        dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setDefaultSuffix(QString::fromStdString(request.defaultExtension));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    path = dialog.selectedFiles().front().toStdString();
    return true;
}
