#include "QtDesktopOpener.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

int32_t CQtDesktopOpener::Open(const std::string& path)
{
    const QString text = QString::fromStdString(path);
    if (text.startsWith(QStringLiteral("http://"), Qt::CaseInsensitive) ||
        text.startsWith(QStringLiteral("https://"), Qt::CaseInsensitive))
    {
        const QUrl url(text, QUrl::StrictMode);
        if (!url.isValid())
            return SHELL_FILE_NOT_FOUND;
        return QDesktopServices::openUrl(url) ? SHELL_SUCCESS : SHELL_NO_ASSOCIATION;
    }
    const QFileInfo file(text);
    if (!file.exists())
        return file.dir().exists() ? SHELL_FILE_NOT_FOUND : SHELL_PATH_NOT_FOUND;
    if (!file.isReadable())
        return SHELL_ACCESS_DENIED;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(file.absoluteFilePath())) ? SHELL_SUCCESS
                                                                                   : SHELL_NO_ASSOCIATION;
}
