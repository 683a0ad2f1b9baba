#pragma once

#include <QHash>
#include <QImage>
#include <QString>

#include <cstdint>

// The pictures the drawing code names by number (our own SVG drawings in the program's resources) and
// the bitmap files it names by path, made ready to draw at a size: files with the colour of their top-left
// pixel made transparent, everything rendered for the screen's device pixel ratio. Drawn once per size,
// then reused, so that painting a large map costs one copy per picture. User-interface thread only.
class CPictureCache
{
public:
    static CPictureCache& Instance();

    // Null when the program has no picture of that number.
    QImage Picture(int32_t id, QSize size, qreal devicePixelRatio);
    // The picture's own size; empty when there is no such picture.
    QSize PictureSize(int32_t id);
    // Null when the file cannot be read.
    QImage File(const QString& path, QSize size, qreal devicePixelRatio);
    // The resource path of picture id (":/tarnwick/pictures/<id>.svg"); empty when there is none.
    static QString PicturePath(int32_t id);
    void Clear();

private:
    CPictureCache() = default;
    static QString Key(const QString& name, QSize size, qreal devicePixelRatio);
    QImage LoadFile(const QString& path);

    QHash<QString, QImage> m_files;  // as read, keyed
    QHash<QString, QImage> m_scaled; // ready to draw, by name, size and ratio
    QHash<int32_t, QSize> m_sizes;
};
