#include "PictureCache.h"

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>

// A static library's resources are registered by hand (outside any namespace, as the macro needs).
static void InitResources()
{
    static const bool done = []
    {
        Q_INIT_RESOURCE(Widgets);
        return true;
    }();
    (void)done;
}

namespace
{
QSize DeviceSize(QSize size, qreal ratio)
{
    return QSize(qMax(1, qRound(size.width() * ratio)), qMax(1, qRound(size.height() * ratio)));
}

// The colour of the top-left pixel is the bitmap's background.
QImage KeyedOut(const QImage& read)
{
    QImage image = read.convertToFormat(QImage::Format_ARGB32);
    const QRgb key = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y)
    {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (line[x] == key)
                line[x] = 0;
    }
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}
} // namespace

CPictureCache& CPictureCache::Instance()
{
    static CPictureCache cache;
    return cache;
}

QString CPictureCache::PicturePath(int32_t id)
{
    InitResources();
    const QString path = QStringLiteral(":/tarnwick/pictures/%1.svg").arg(id);
    return QFile::exists(path) ? path : QString();
}

QString CPictureCache::Key(const QString& name, QSize size, qreal devicePixelRatio)
{
    return QStringLiteral("%1|%2x%3@%4").arg(name).arg(size.width()).arg(size.height()).arg(devicePixelRatio);
}

QImage CPictureCache::Picture(int32_t id, QSize size, qreal devicePixelRatio)
{
    const QString key = Key(QString::number(id), size, devicePixelRatio);
    if (auto found = m_scaled.constFind(key); found != m_scaled.constEnd())
        return *found;
    QImage image;
    if (const QString path = PicturePath(id); !path.isEmpty() && !size.isEmpty())
    {
        QSvgRenderer renderer(path);
        image = QImage(DeviceSize(size, devicePixelRatio), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        renderer.render(&painter);
        painter.end();
        image.setDevicePixelRatio(devicePixelRatio);
    }
    m_scaled.insert(key, image);
    return image;
}

QSize CPictureCache::PictureSize(int32_t id)
{
    if (auto found = m_sizes.constFind(id); found != m_sizes.constEnd())
        return *found;
    const QString path = PicturePath(id);
    const QSize size = path.isEmpty() ? QSize() : QSvgRenderer(path).defaultSize();
    m_sizes.insert(id, size);
    return size;
}

QImage CPictureCache::LoadFile(const QString& path)
{
    if (auto found = m_files.constFind(path); found != m_files.constEnd())
        return *found;
    QImage read(path);
    const QImage image = read.isNull() ? QImage() : KeyedOut(read);
    m_files.insert(path, image);
    return image;
}

QImage CPictureCache::File(const QString& path, QSize size, qreal devicePixelRatio)
{
    const QString key = Key(path, size, devicePixelRatio);
    if (auto found = m_scaled.constFind(key); found != m_scaled.constEnd())
        return *found;
    QImage image = LoadFile(path);
    const QSize device = DeviceSize(size, devicePixelRatio);
    if (!image.isNull() && !size.isEmpty() && image.size() != device)
        image = image.scaled(device, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (!image.isNull())
        image.setDevicePixelRatio(devicePixelRatio);
    m_scaled.insert(key, image);
    return image;
}

void CPictureCache::Clear()
{
    m_files.clear();
    m_scaled.clear();
    m_sizes.clear();
}
