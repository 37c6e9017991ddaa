#include "platform/qtkit/PagePictures.h"

#include <QFileInfo>
#include <QImage>
#include <QQmlAbstractUrlInterceptor>
#include <QQmlEngine>
#include <QQuickImageProvider>
#include <QSet>
#include <QUrl>

#include <string>

#include "common/File.h"
#include "common/Log.h"
#include "platform/image/DecodedPicture.h"

namespace kit {

namespace {

const QString kProvider = QStringLiteral("pictures");

// The names a picture file may have, the data tree's and those Qt would read.
bool namesAPicture(const QString& path) {
    static const QSet<QString> suffixes = {"png", "jpg", "jpeg", "bmp", "gif", "ppm", "pgm", "pbm", "pnm", "tga",
                                           "tif", "tiff", "webp", "ico", "cur", "svg", "svgz", "xpm", "xbm", "wbmp"};
    return suffixes.contains(QFileInfo(path).suffix().toLower());
}

// Reads and decodes one picture file for the engine, on whichever thread it asks.
class PictureProvider : public QQuickImageProvider {
public:
    PictureProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}

    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override {
        // The engine hands over the URL's path without its first "/", with "%" still escaped.
        const std::string path = "/" + QUrl::fromPercentEncoding(id.toUtf8()).toStdString();
        std::string bytes;
        if (!readFileWhole(path, bytes)) {
            Log::error("Unable to decode image %s: %s", path.c_str(), "cannot read the file");
            return QImage();
        }
        const DecodedPicture picture = decodePicture(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        if (!picture.pixels) {
            Log::error("Unable to decode image %s: %s", path.c_str(), picture.refusal.c_str());
            return QImage();
        }
        // A copy that owns its pixels: the decoder's are freed on return.
        QImage image = QImage(picture.pixels.get(), picture.width, picture.height, picture.width * 4,
                              QImage::Format_RGBA8888)
                           .copy();
        if (size) *size = image.size();
        if (requestedSize.width() > 0 || requestedSize.height() > 0) {
            const QSize wanted(requestedSize.width() > 0 ? requestedSize.width() : image.width(),
                               requestedSize.height() > 0 ? requestedSize.height() : image.height());
            image = image.scaled(wanted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        }
        return image;
    }
};

// Points the pages' picture files at the provider.
class PictureUrls : public QQmlAbstractUrlInterceptor {
public:
    QUrl intercept(const QUrl& url, DataType type) override {
        if (type != UrlString || !url.isLocalFile() || !namesAPicture(url.path())) return url;
        QUrl routed;
        routed.setScheme(QStringLiteral("image"));
        routed.setHost(kProvider);
        routed.setPath(url.toLocalFile());
        return routed;
    }
};

}  // namespace

void routePagePictures(QQmlEngine* engine) {
    if (!engine) return;
    // The engine owns its providers; the interceptor lives as long as the engine.
    engine->addImageProvider(kProvider, new PictureProvider());
    auto* urls = new PictureUrls();
    engine->addUrlInterceptor(urls);
    QObject::connect(engine, &QObject::destroyed, [urls] { delete urls; });
}

}  // namespace kit
