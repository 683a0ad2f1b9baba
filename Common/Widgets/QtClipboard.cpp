#include "QtClipboard.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>

QString CQtClipboard::MimeType(const std::string& format)
{
    QString name = QString::fromStdString(format);
    for (QChar& c : name)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('.') && c != QLatin1Char('-'))
            c = QLatin1Char('-');
    return QStringLiteral("application/x-tarnwick-") + name;
}

bool CQtClipboard::SetData(const std::string& format, const std::vector<uint8_t>& data)
{
    QClipboard* clipboard = QApplication::clipboard();
    if (clipboard == nullptr)
        return false;
    auto* mime = new QMimeData;
    mime->setData(MimeType(format),
                  QByteArray(reinterpret_cast<const char*>(data.data()), qsizetype(data.size())));
    clipboard->setMimeData(mime);
    return true;
}

bool CQtClipboard::GetData(const std::string& format, std::vector<uint8_t>& data)
{
    QClipboard* clipboard = QApplication::clipboard();
    const QMimeData* mime = clipboard ? clipboard->mimeData() : nullptr;
    if (mime == nullptr || !mime->hasFormat(MimeType(format)))
        return false;
    const QByteArray bytes = mime->data(MimeType(format));
    data.assign(bytes.begin(), bytes.end());
    return true;
}

bool CQtClipboard::HasFormat(const std::string& format)
{
    QClipboard* clipboard = QApplication::clipboard();
    const QMimeData* mime = clipboard ? clipboard->mimeData() : nullptr;
    return mime && mime->hasFormat(MimeType(format));
}
