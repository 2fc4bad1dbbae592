/*
 * Checks the Photo helpers from the outside. Encoding an image must give one line of Base64 that
 * holds a JPEG and decodes back to the same size with close colours, at a quality below Qt's
 * default. Each helper must answer a null, empty or broken input with a null or empty result.
 * Scaling and rounded corners are checked by the size of the result and by the alpha and colour of
 * chosen pixels. Each test builds its own pictures with QPainter, and the tests share nothing.
 */
#include "foundation/util/Photo.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <gtest/gtest.h>

namespace
{

// Four flat quarters, so JPEG at a low quality still keeps each colour close.
QImage quarters(int width, int height)
{
    // RGB32 has no alpha, so the four fills must cover every pixel. The right and bottom quarters
    // take width - width / 2 so that odd sizes leave no unpainted column or row; for example, a
    // width of 5 gives 2 on the left and 3 on the right.
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(0, 0, width / 2, height / 2, QColor(220, 30, 30));
    painter.fillRect(width / 2, 0, width - width / 2, height / 2, QColor(30, 200, 40));
    painter.fillRect(0, height / 2, width / 2, height - height / 2, QColor(30, 40, 210));
    painter.fillRect(width / 2, height / 2, width - width / 2, height - height / 2, Qt::white);
    return image;
}

// Compares each channel on its own. The default tolerance of 40 leaves room for JPEG loss, while
// the rounded-corner checks pass 2 because no lossy format is involved there.
bool near(QColor a, QColor b, int tolerance = 40)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

TEST(PhotoTest, PictureRoundTripsThroughOneLineOfBase64Jpeg)
{
    const QImage image = quarters(64, 48);
    const QString text = Photo::image2String(image);
    ASSERT_FALSE(text.isEmpty());
    EXPECT_FALSE(text.contains(QLatin1Char('\n')));
    EXPECT_FALSE(text.contains(QLatin1Char('\r')));

    QByteArray bytes = QByteArray::fromBase64(text.toLatin1());
    EXPECT_TRUE(bytes.startsWith("\xff\xd8")); // JPEG start of image
    QBuffer buffer(&bytes);
    // QImageReader finds the format by sniffing the bytes in the buffer, so this checks the
    // content itself and does not rely on any name.
    EXPECT_EQ(QImageReader(&buffer).format(), QByteArray("jpeg"));

    const QImage back = Photo::string2Image(text);
    ASSERT_FALSE(back.isNull());
    EXPECT_EQ(back.size(), image.size());
    // The sample points sit 8 pixels inside the outer corners of each 32 by 24 quarter, well away
    // from the inner edges where JPEG blocks blend neighbouring colours.
    EXPECT_TRUE(near(back.pixelColor(8, 8), QColor(220, 30, 30)));
    EXPECT_TRUE(near(back.pixelColor(56, 8), QColor(30, 200, 40)));
    EXPECT_TRUE(near(back.pixelColor(8, 40), QColor(30, 40, 210)));
    EXPECT_TRUE(near(back.pixelColor(56, 40), Qt::white));
}

TEST(PhotoTest, QualityIsLowerThanTheDefault)
{
    // A busy picture, where quality shows in the size.
    QImage image(120, 120, QImage::Format_RGB32);
    // The channels change from pixel to pixel in unrelated ways, which leaves JPEG little to
    // compress, so the quality setting shows clearly in the byte count.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb((x * 37 + y * 11) % 256, (x * x + y) % 256, (x ^ y) * 2 % 256));
    const QByteArray low = QByteArray::fromBase64(Photo::image2String(image).toLatin1());

    // The file itself says how it was made: the first entry of its first
    // quantisation table is the standard 16 scaled by 5000 / quality for
    // qualities under 50 (16 * 5000 / 30 / 100 = 27), 8 at the default 75.
    auto firstQuantiser = [](const QByteArray& jpeg) {
        // After the FF DB marker come a two-byte length and a precision/table-id byte, so the byte
        // five places on is the first table entry. The lambda returns -1 when there is no marker
        // or the data ends too soon.
        const int dqt = jpeg.indexOf(QByteArray("\xFF\xDB", 2));
        return dqt < 0 || dqt + 5 >= jpeg.size() ? -1 : int(quint8(jpeg.at(dqt + 5)));
    };
    EXPECT_EQ(firstQuantiser(low), 27);
    QByteArray normal;
    QBuffer buffer(&normal);
    buffer.open(QIODevice::WriteOnly);
    // Saving without a quality argument uses Qt's default quality, which gives the reference file
    // to compare against.
    image.save(&buffer, "JPEG");
    EXPECT_EQ(firstQuantiser(normal), 8);
    EXPECT_LT(low.size(), normal.size());
}

TEST(PhotoTest, EmptyAndBrokenInputGiveEmptyResults)
{
    EXPECT_TRUE(Photo::image2String(QImage()).isEmpty());
    // Each of these must give a null image: a null string, characters outside Base64, and short
    // Base64 texts that hold no complete picture.
    for (const QString& bad : { QString(), QStringLiteral("@@@"), QStringLiteral("aGVsbG8="), QStringLiteral("/9j/") })
        EXPECT_TRUE(Photo::string2Image(bad).isNull()) << bad.toStdString();
    EXPECT_TRUE(Photo::scaleImage(QImage(), 10, 10).isNull());
    // A width of zero is enough on its own to give a null result.
    EXPECT_TRUE(Photo::scaleImage(quarters(4, 4), 0, 10).isNull());
    EXPECT_TRUE(Photo::scaleData(QByteArray("not a picture"), 10, 10).isEmpty());
    EXPECT_TRUE(Photo::createRoundedRectImage(QImage(), QSize(10, 10)).isNull());
    // A default QSize is invalid, so asking for no target size gives a null image.
    EXPECT_TRUE(Photo::createRoundedRectImage(quarters(4, 4), QSize()).isNull());
}

TEST(PhotoTest, ScalingAndRoundedCorners)
{
    const QImage image = quarters(40, 20);
    // Both sides are given and the result matches them exactly, so the aspect ratio is not kept:
    // 40 by 20 becomes 10 by 30.
    EXPECT_EQ(Photo::scaleImage(image, 10, 30).size(), QSize(10, 30));

    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    // scaleData takes encoded bytes, here PNG, and returns encoded bytes, which fromData decodes
    // again.
    const QImage scaled = QImage::fromData(Photo::scaleData(png, 8, 6));
    EXPECT_EQ(scaled.size(), QSize(8, 6));

    // The picture is drawn into 80 by 40, twice its size, with a corner radius of 10. The red
    // quarter therefore covers 0..40 by 0..20 and the white one 40..80 by 20..40, so (20, 10) and
    // (60, 30) fall inside them, away from the cut corners.
    const QImage rounded = Photo::createRoundedRectImage(image, QSize(80, 40), 10);
    ASSERT_EQ(rounded.size(), QSize(80, 40));
    EXPECT_EQ(qAlpha(rounded.pixel(0, 0)), 0); // the corner is cut off
    EXPECT_EQ(qAlpha(rounded.pixel(79, 39)), 0);
    EXPECT_EQ(qAlpha(rounded.pixel(20, 10)), 255);
    EXPECT_TRUE(near(rounded.pixelColor(20, 10), QColor(220, 30, 30), 2));
    EXPECT_TRUE(near(rounded.pixelColor(60, 30), Qt::white, 2));
}

} // namespace
