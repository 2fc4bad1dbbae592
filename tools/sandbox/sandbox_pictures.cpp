// The picture servlet of the sandbox: what a user uploaded, else a small
// drawing made at start for every picture the sandbox's replies imply (the
// demo user's avatar, card sides and certificates, the order buyers'
// avatars); anything else is missing (404), as on the real server.
#include "foundation/net/PictureAddress.h"
#include "tools/sandbox/SandboxAccounts.h"
#include "tools/sandbox/SandboxRoutes.h"

#include <QBuffer>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

using Sandbox::state;

namespace
{
QByteArray png(const QImage& image)
{
    // Encodes the image in memory; nothing is written to disk.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QColor hueOf(const QString& userId)
{
    // The hue is taken from the id's hash, so the same id always gets the same colour.
    return QColor::fromHsv(int(qHash(userId) % 360), 110, 210);
}

// A head and shoulders in white on a round coloured ground.
QImage avatar(const QString& userId)
{
    // Outside the circle the pixels stay transparent.
    QImage image(120, 120, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(hueOf(userId));
    p.drawEllipse(QRectF(0, 0, 120, 120));
    // The clip cuts the shoulder ellipse, which reaches y=156, at the round edge.
    p.setClipPath([] {
        QPainterPath round;
        round.addEllipse(QRectF(0, 0, 120, 120));
        return round;
    }());
    p.setBrush(QColor(255, 255, 255, 235));
    p.drawEllipse(QRectF(38, 24, 44, 44));
    p.drawEllipse(QRectF(18, 76, 84, 80));
    return image;
}

// Grey strokes standing for printed lines.
void lines(QPainter& p, const QRectF& area, int count, const QColor& colour)
{
    p.setPen(QPen(colour, 5, Qt::SolidLine, Qt::RoundCap));
    // Each stroke sits in the middle of its slot. An area 140 high with 5 lines has steps of 28
    // and strokes at top+14, +42 and so on; odd strokes are a quarter shorter.
    const qreal step = area.height() / count;
    for (int i = 0; i < count; ++i) {
        const qreal y = area.top() + step * (i + 0.5);
        const qreal right = area.right() - (i % 2 ? area.width() * 0.25 : 0);
        p.drawLine(QPointF(area.left(), y), QPointF(right, y));
    }
}

QImage card(bool front)
{
    QImage image(320, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0xB8, 0xC8, 0xD8), 2));
    p.setBrush(front ? QColor(0xE8, 0xF1, 0xFA) : QColor(0xF4, 0xF0, 0xE6));
    p.drawRoundedRect(QRectF(6, 6, 308, 188), 14, 14);
    if (front) {
        lines(p, QRectF(24, 30, 170, 140), 5, QColor(0x9A, 0xA8, 0xB6));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xC9, 0xD6, 0xE3));
        p.drawRect(QRectF(210, 34, 86, 110));
        // The clip keeps the shoulders, which reach y=156, inside the portrait box, which ends at
        // y=144.
        p.setClipRect(QRectF(210, 34, 86, 110));
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(233, 50, 40, 40));
        p.drawEllipse(QRectF(218, 96, 70, 60));
    } else {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xD6, 0x3A, 0x2F));
        p.drawEllipse(QRectF(26, 26, 56, 56));
        lines(p, QRectF(100, 32, 190, 50), 2, QColor(0xA8, 0x9C, 0x88));
        lines(p, QRectF(60, 110, 230, 60), 2, QColor(0xA8, 0x9C, 0x88));
    }
    return image;
}

QImage certificate(const QColor& band)
{
    QImage image(240, 320, QImage::Format_RGB32);
    image.fill(QColor(0xFB, 0xF7, 0xEC));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(band, 8));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(10, 10, 220, 300));
    lines(p, QRectF(40, 50, 160, 40), 1, band);
    lines(p, QRectF(36, 110, 168, 120), 5, QColor(0xB0, 0xA8, 0x98));
    p.setPen(QPen(QColor(0xD6, 0x3A, 0x2F), 4));
    p.drawEllipse(QRectF(140, 230, 60, 60));
    return image;
}

QHash<QString, QByteArray> drawnPictures()
{
    QHash<QString, QByteArray> all;
    // These keys have the same "userId/picCode" form that the handler builds from the query.
    auto key = [](const QString& userId, const QString& code) { return userId + QLatin1Char('/') + code; };
    const QString demo = Sandbox::kDemoUserId;
    all.insert(key(demo, PictureAddress::kIcon), png(avatar(demo)));
    all.insert(key(demo, PictureAddress::kCardFront), png(card(true)));
    all.insert(key(demo, PictureAddress::kCardBack), png(card(false)));
    all.insert(key(demo, PictureAddress::kFirstCertificate), png(certificate(QColor(0x2C, 0x7B, 0xC4))));
    all.insert(key(demo, PictureAddress::kSecondCertificate), png(certificate(QColor(0x3E, 0x9A, 0x5B))));
    // There is an avatar for each buyer id that makeOrder can emit, from kFirstBuyerId up to
    // kBuyerCount of them.
    for (int i = 0; i < Sandbox::kBuyerCount; ++i) {
        const QString buyer = QString::number(Sandbox::kFirstBuyerId + i);
        all.insert(key(buyer, PictureAddress::kIcon), png(avatar(buyer)));
    }
    return all;
}
} // namespace

ZT_SANDBOX_ROUTES(server)
{
    // Drawn once when the routes are set up and captured by value, so requests only look them up.
    const QHash<QString, QByteArray> drawn = drawnPictures();
    server.setHandler(QStringLiteral("DownPicServet"), [drawn](const RecordedRequest& r) {
        const QString key
            = r.queryValue(QStringLiteral("userId")) + QLatin1Char('/') + r.queryValue(QStringLiteral("picCode"));
        CannedReply reply;
        // An upload under the same key wins over the drawing and is served as JPEG.
        if (state().pictures.contains(key)) {
            reply.body = state().pictures.value(key);
            reply.contentType = "image/jpeg";
        } else if (drawn.contains(key)) {
            reply.body = drawn.value(key);
            reply.contentType = "image/png";
        } else {
            // A missing picture gets an empty body with status 404.
            reply.status = 404;
            reply.contentType = "text/plain";
        }
        return reply;
    });
}
