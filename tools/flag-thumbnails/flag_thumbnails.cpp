// Writes each given flag image, scaled to the given size, into the output folder under its
// own file name. Usage: flag_thumbnails <output folder> <width> <height> <image>...
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QString>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s <output folder> <width> <height> <image>...\n", argv[0]);
        return 2;
    }
    const QDir output(QString::fromLocal8Bit(argv[1]));
    const int width = QByteArray(argv[2]).toInt();
    const int height = QByteArray(argv[3]).toInt();
    if (width <= 0 || height <= 0 || !QDir().mkpath(output.path())) {
        std::fprintf(stderr, "flag_thumbnails: bad size or output folder\n");
        return 2;
    }
    for (int i = 4; i < argc; ++i) {
        const QString source = QString::fromLocal8Bit(argv[i]);
        const QImage image(source);
        if (image.isNull()) {
            std::fprintf(stderr, "flag_thumbnails: cannot read %s\n", argv[i]);
            return 1;
        }
        // Flags are opaque: without the alpha channel the files are a third smaller.
        const QImage thumbnail =
            image.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                .convertToFormat(QImage::Format_RGB888);
        const QString target = output.filePath(QFileInfo(source).fileName());
        // Quality 0 asks the PNG writer for its strongest compression.
        if (!thumbnail.save(target, "PNG", 0)) {
            std::fprintf(stderr, "flag_thumbnails: cannot write %s\n", qPrintable(target));
            return 1;
        }
    }
    return 0;
}
