/*
 * Exercises the small UI helpers: hex colours, the wrapped-text height measure, cap-based
 * stretchable images with the button backgrounds and bar buttons built on them, the forwarder that
 * ends editing on a tap in a scroll area, and the number, path, URL, money and length string
 * helpers. The image tests share one resource bundle, which registerTestImages loads once per
 * process; each image test calls it first so the ":/images/" names resolve. Widget tests render
 * through grab() or a QPainter and check pixel colours.
 */
#include "foundation/util/BarButtonItem.h"
#include "foundation/util/ButtonBackground.h"
#include "foundation/util/MoneyText.h"
#include "foundation/util/ScrollTouchForwarder.h"
#include "foundation/util/SizeLabelHelp.h"
#include "foundation/util/StretchableImage.h"
#include "foundation/util/StringExtras.h"
#include "foundation/util/UIColor_Hex.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QResource>
#include <QScrollArea>
#include <QTextEdit>
#include <QVBoxLayout>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace
{

// tests/data/util/images.rcc (made by make_images.py beside it) holds
// ":/images/caps.png" (15 x 31; red tells the column band, green the row
// band for caps of 7 and 15), "icon.png" (20 x 10), "splash.png" and
// "splash-568h@2x.png".
void registerTestImages()
{
    // The static initializer runs the registration once per process; later calls only re-check its
    // stored result.
    static const bool registered
        = QResource::registerResource(QDir::cleanPath(fixturesDir() + QStringLiteral("/../data/util/images.rcc")));
    ASSERT_TRUE(registered);
}

TEST(ColorTest, HexGivesEachByteOver255)
{
    // 0x8F is 143, so red is 143/255 as a fraction and 143 as a byte.
    const QColor grey = UIColor_Hex::colorWithHex(0x8F8F8F);
    EXPECT_NEAR(grey.redF(), 143 / 255.0, 1e-6);
    EXPECT_EQ(grey.red(), 143);
    EXPECT_EQ(grey.green(), 143);
    EXPECT_EQ(grey.blue(), 143);
    EXPECT_DOUBLE_EQ(grey.alphaF(), 1.0);

    const QColor mixed = UIColor_Hex::colorWithHex(0x12ABEF, 0.5);
    EXPECT_EQ(mixed.red(), 0x12);
    EXPECT_EQ(mixed.green(), 0xAB);
    EXPECT_EQ(mixed.blue(), 0xEF);
    EXPECT_NEAR(mixed.alphaF(), 0.5, 1e-4); // alpha is kept in 16 bits

    // Alpha outside 0 to 1 is clamped rather than rejected: 2.0 gives 1.0, -1.0 gives 0.0, and the
    // colour stays valid.
    EXPECT_TRUE(UIColor_Hex::colorWithHex(0x000000, 2.0).isValid());
    EXPECT_DOUBLE_EQ(UIColor_Hex::colorWithHex(0x000000, 2.0).alphaF(), 1.0);
    EXPECT_DOUBLE_EQ(UIColor_Hex::colorWithHex(0x000000, -1.0).alphaF(), 0.0);
    // Only the low 24 bits make the colour; the top byte 0xFF reaches no channel.
    EXPECT_EQ(UIColor_Hex::colorWithHex(0xFF123456).rgb(), qRgb(0x12, 0x34, 0x56));
}

TEST(SizeLabelHelpTest, WrapsToTheWidthAndStopsAt2000)
{
    QFont font;
    font.setPixelSize(15);
    const int lineHeight = QFontMetrics(font).height();

    // A null Field and an empty text both measure 0 by 0, not one empty line.
    EXPECT_EQ(SizeLabelHelp::sizeFromString(Field(), QSize(280, 20), font), QSize(0, 0));
    EXPECT_EQ(SizeLabelHelp::sizeFromString("", QSize(280, 20), font), QSize(0, 0));

    const QSize one = SizeLabelHelp::sizeFromString("Short", QSize(280, 20), font);
    EXPECT_GT(one.width(), 0);
    EXPECT_LE(one.width(), 280);
    EXPECT_GE(one.height(), lineHeight - 1);
    EXPECT_LE(one.height(), lineHeight + 1);

    // A long text grows past the given height; the given height is not a limit.
    const QString words = QStringLiteral("the quick brown fox jumps over the lazy dog ").repeated(20);
    const QSize wrapped = SizeLabelHelp::sizeFromString(words, QSize(280, 20), font);
    EXPECT_LE(wrapped.width(), 280);
    EXPECT_GT(wrapped.height(), 5 * lineHeight);
    EXPECT_LT(wrapped.height(), 2000);

    // One word longer than a line runs past it, as a label draws it; the
    // width stays within the one given.
    const QSize longWord = SizeLabelHelp::sizeFromString(QString(200, QLatin1Char('m')), QSize(100, 0), font);
    // 200 unbreakable letters: the width is clamped to the 100 given and the height stays one
    // line, as for "Short".
    EXPECT_EQ(longWord.width(), 100);
    EXPECT_EQ(longWord.height(), one.height());

    // Line breaks in the text count, Chinese text wraps too.
    EXPECT_GE(SizeLabelHelp::sizeFromString("a\nb\nc", QSize(280, 0), font).height(), 3 * lineHeight - 1);
    EXPECT_GT(SizeLabelHelp::sizeFromString(QStringLiteral("消息内容").repeated(40), QSize(280, 0), font).height(),
        3 * lineHeight);

    const QSize huge = SizeLabelHelp::sizeFromString(words.repeated(20), QSize(280, 20), font);
    // Twenty copies of the long text would need far more; the height is capped at exactly 2000.
    EXPECT_EQ(huge.height(), 2000);
}

// Rows and labels are sized from the measure: it is the height the label
// itself needs, whatever font the machine gives for the family asked for and
// for the characters that font lacks.
TEST(SizeLabelHelpTest, MeasuresAsTheLabelLaysOut)
{
    // Builds a test font: a null family keeps the default font, and a size of 0 or less keeps that
    // font's size.
    const auto sized = [](const char* family, int pixels, bool bold) {
        QFont font;
        if (family)
            font = QFont(QString::fromLatin1(family));
        if (pixels > 0)
            font.setPixelSize(pixels);
        font.setBold(bold);
        return font;
    };
    const struct {
        const char* what;
        QFont font;
    } fonts[] = {
        { "a family most machines substitute, bold (the message title)", sized("Helvetica", 17, true) },
        { "the application's", sized(nullptr, 15, false) },
        { "a serif family", sized("Times", 14, false) },
        { "a family that leaves its size to the application's", sized("Helvetica", 0, false) },
    };
    // One CJK character, 60 of one character with no break points, mixed scripts, spaced words,
    // explicit and blank lines, a tab and one unbreakable word.
    const QString texts[] = {
        QStringLiteral("短"),
        QString(60, QChar(0x6d88)),
        QStringLiteral("Short"),
        QStringLiteral("订单 AB-1234 已于今天 08:30 完成查勘，请及时上传照片"),
        QStringLiteral("the quick brown fox jumps over the lazy dog ").repeated(4),
        QStringLiteral("第一行\n第二行\n\nthird"),
        QStringLiteral("a\tb"),
        QString(200, QLatin1Char('m')),
    };
    QWidget parent;
    for (const auto& f : fonts) {
        for (const QString& text : texts) {
            for (const int width : { 157, 280 }) {
                SCOPED_TRACE(testing::Message() << f.what << ", width " << width << ": " << text.toStdString());
                auto* label = new QLabel(&parent);
                label->setTextFormat(Qt::PlainText);
                label->setWordWrap(true);
                label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
                label->setFont(f.font);
                label->setStyleSheet(QStringLiteral("color: #8f8f8f;"));
                label->setText(text);
                // Polishing applies the style sheet and font before heightForWidth, so the label
                // is measured as it will be shown; measure and label must agree exactly at both
                // widths.
                label->ensurePolished();
                EXPECT_EQ(SizeLabelHelp::sizeFromString(text, QSize(width, 0), f.font).height(),
                    label->heightForWidth(width));
                // Deleted on each pass so the parent does not gather all 64 labels (4 fonts, 8
                // texts, 2 widths).
                delete label;
            }
        }
    }
}

TEST(StretchableImageTest, CapsAreCutToWholePixelsAndKeptInside)
{
    registerTestImages();
    // Default caps sit at half the image, truncated: 15/2 gives 7 and 31/2 gives 15.
    const StretchableImage caps = stretchImageWithName(QStringLiteral("caps.png"));
    ASSERT_FALSE(caps.isNull());
    EXPECT_EQ(caps.size(), QSize(15, 31));
    EXPECT_EQ(caps.leftCap, 7);
    EXPECT_EQ(caps.topCap, 15);

    // Fractions scale the size, truncate, then clamp to 0 through size minus 1: 0.2 × 15 is 3, 0.9
    // × 31 is 27.9 so 27, 1.0 gives 15 and 31 clamped to 14 and 30, 7.0 clamps to 14, -3.0 to 0,
    // NaN to 0 and infinity to 30.
    const struct {
        double left, top;
        int leftCap, topCap;
    } cases[] = {
        { 0.5, 0.5, 7, 15 },
        { 0.0, 0.0, 0, 0 },
        { 0.2, 0.9, 3, 27 },
        { 1.0, 1.0, 14, 30 }, // kept inside
        { 7.0, -3.0, 14, 0 },
        { std::nan(""), std::numeric_limits<double>::infinity(), 0, 30 },
    };
    for (const auto& c : cases) {
        const StretchableImage image = resizedImage(QStringLiteral("caps.png"), c.left, c.top);
        EXPECT_EQ(image.leftCap, c.leftCap) << c.left;
        EXPECT_EQ(image.topCap, c.topCap) << c.top;
    }

    // A name without an extension is found with ".png" added; a missing or empty name gives a null
    // image.
    EXPECT_EQ(imageWithName(QStringLiteral("icon")).size(), QSize(20, 10)); // ".png" is found
    EXPECT_TRUE(imageWithName(QStringLiteral("missing.png")).isNull());
    EXPECT_TRUE(imageWithName(QString()).isNull());
    EXPECT_TRUE(stretchImageWithName(QStringLiteral("missing.png")).isNull());

    // The second argument changes which splash image is loaded, told apart by the corner pixel:
    // green without it, red with 480.
    EXPECT_EQ(fullscreenImageWithName(QStringLiteral("splash.png")).toImage().pixelColor(0, 0), QColor(Qt::green));
    EXPECT_EQ(fullscreenImageWithName(QStringLiteral("splash.png"), 480).toImage().pixelColor(0, 0), QColor(Qt::red));
}

TEST(StretchableImageTest, CapsKeepTheirSizeWhenPainted)
{
    registerTestImages();
    QImage canvas(100, 80, QImage::Format_RGB32);
    canvas.fill(Qt::black);
    {
        QPainter painter(&canvas);
        stretchImageWithName(QStringLiteral("caps.png")).paint(painter, QRectF(0, 0, 100, 80));
    }
    auto bands = [&](int x, int y) {
        const QColor c = canvas.pixelColor(x, y);
        return std::pair(c.red(), c.green());
    };
    // Left cap 7 wide, right cap 7 wide, top cap 15 high, bottom cap 15 high.
    EXPECT_EQ(bands(0, 0), std::pair(255, 255));
    // Caps keep their pixel size on the 100 by 80 target: left and top caps end at 6 and 14, the
    // stretched middle runs from (7, 15) to (92, 64), and the right and bottom caps start at
    // 100-7=93 and 80-15=65.
    EXPECT_EQ(bands(6, 14), std::pair(255, 255));
    EXPECT_EQ(bands(7, 15), std::pair(128, 128));
    EXPECT_EQ(bands(92, 64), std::pair(128, 128));
    EXPECT_EQ(bands(93, 65), std::pair(0, 0));
    EXPECT_EQ(bands(99, 79), std::pair(0, 0));
    // A point in the top cap above the stretched middle mixes the middle column band with the cap
    // row band; (3, 40) is the reverse case.
    EXPECT_EQ(bands(50, 5), std::pair(128, 255));
    EXPECT_EQ(bands(3, 40), std::pair(255, 128));
}

QColor centreOf(QWidget* widget)
{
    return widget->grab().toImage().pixelColor(widget->width() / 2, widget->height() / 2);
}

TEST(ButtonBackgroundTest, OnlyTheNormalStateHasTheBackground)
{
    registerTestImages();
    QPushButton button;
    button.resize(40, 40);
    // The centre colour with no background, for checking that a missing image restores the default
    // look.
    const QColor plain = centreOf(&button);

    // setAllStateBg returns the image size, and the caps fall at half of it: 20/2 gives 10.
    EXPECT_EQ(setAllStateBg(&button, QStringLiteral("icon.png")), QSize(20, 10));
    EXPECT_EQ(ButtonBackground::of(&button).leftCap, 10);
    EXPECT_EQ(centreOf(&button), QColor(Qt::blue));

    // Pressed and checked states draw without the image, so the centre is no longer the image's
    // blue.
    button.setDown(true); // highlighted
    EXPECT_NE(centreOf(&button), QColor(Qt::blue));
    button.setDown(false);
    button.setCheckable(true);
    button.setChecked(true); // selected
    EXPECT_NE(centreOf(&button), QColor(Qt::blue));
    button.setChecked(false);
    EXPECT_EQ(centreOf(&button), QColor(Qt::blue));

    // No such image: no background, size zero.
    EXPECT_EQ(setAllStateBg(&button, QStringLiteral("missing.png")), QSize(0, 0));
    EXPECT_TRUE(ButtonBackground::of(&button).isNull());
    EXPECT_EQ(centreOf(&button), plain);
}

TEST(BarButtonItemTest, ButtonsCallTheirActionWithTheirLook)
{
    registerTestImages();
    int calls = 0;
    std::unique_ptr<QPushButton> withBg(
        barButtonItemWithBg(QStringLiteral("caps.png"), QStringLiteral("返回"), QSize(50, 30), [&] { ++calls; }));
    EXPECT_EQ(withBg->size(), QSize(50, 30));
    EXPECT_EQ(withBg->text(), QStringLiteral("返回"));
    EXPECT_EQ(withBg->font().pixelSize(), 16);
    // Unstretched: the whole image scaled, so the middle shows the middle band.
    const StretchableImage bg = ButtonBackground::of(withBg.get());
    // Zero caps mean the whole image is scaled to the button rather than stretched between caps.
    EXPECT_EQ(bg.leftCap, 0);
    EXPECT_EQ(bg.topCap, 0);
    withBg->click();
    EXPECT_EQ(calls, 1);

    std::unique_ptr<QPushButton> withTitle(
        barButtonItemWithTitle(QStringLiteral("注册"), QSize(80, 30), [&] { calls += 10; }));
    EXPECT_EQ(withTitle->size(), QSize(80, 30));
    EXPECT_EQ(withTitle->font().pixelSize(), 16);
    {
        // The title starts at the left edge, as the bar shows it.
        withTitle->setStyleSheet(withTitle->styleSheet() + QStringLiteral("QPushButton { color: black; }"));
        const QImage shot = withTitle->grab().toImage();
        // firstInk starts at the width as a not-found value; columns are scanned left to right
        // until one holds a pixel darker than grey 100, which the black text set above makes
        // likely, and that column must lie in the left quarter.
        int firstInk = shot.width();
        for (int x = 0; x < shot.width() && firstInk == shot.width(); ++x)
            for (int y = 0; y < shot.height(); ++y)
                if (qGray(shot.pixel(x, y)) < 100) {
                    firstInk = x;
                    break;
                }
        EXPECT_LT(firstInk, shot.width() / 4);
    }
    withTitle->click();
    EXPECT_EQ(calls, 11);

    // The button takes the image's size; a null action leaves clicks without effect.
    std::unique_ptr<QPushButton> withIcon(barButtonItemWithIcon(QStringLiteral("icon.png"), nullptr));
    EXPECT_EQ(withIcon->size(), QSize(20, 10));
    withIcon->click(); // no action: nothing happens
    EXPECT_EQ(calls, 11);
}

TEST(ScrollTouchForwarderTest, ATapOnScrollContentEndsEditing)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* field = new QLineEdit(&window);
    field->setObjectName(QStringLiteral("textField"));
    auto* area = new QScrollArea(&window);
    auto* content = new QWidget;
    content->setMinimumSize(200, 600);
    auto* inner = new QLineEdit(content);
    inner->setGeometry(0, 0, 150, 24);
    area->setWidget(content);
    layout->addWidget(field);
    layout->addWidget(area);
    window.resize(320, 568);
    window.show();
    // Installing twice returns the same forwarder, so an area gets at most one.
    ASSERT_EQ(ScrollTouchForwarder::install(area), ScrollTouchForwarder::install(area)); // once per area

    // Sends a left press synchronously, with the global point matching the local one, straight to
    // the target widget.
    auto press = [](QWidget* target, QPoint at) {
        QMouseEvent event(
            QEvent::MouseButtonPress, at, target->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    };

    field->setFocus();
    ASSERT_EQ(window.focusWidget(), field);
    press(content, QPoint(100, 300)); // on the content, passed up to the viewport
    EXPECT_NE(window.focusWidget(), field);
    EXPECT_FALSE(field->hasFocus());

    // A press on a field inside the content is editing there, not a tap beside it.
    inner->setFocus();
    press(inner, QPoint(5, 5));
    EXPECT_EQ(window.focusWidget(), inner);

    // A text view is a scroll view too: pressing into it keeps it editing.
    auto* notes = new QTextEdit(&window);
    layout->addWidget(notes);
    notes->show();
    // QTextEdit is a QAbstractScrollArea; a press on its own viewport leaves it the focus.
    ScrollTouchForwarder::install(notes);
    notes->setFocus();
    press(notes->viewport(), QPoint(5, 5));
    EXPECT_EQ(window.focusWidget(), notes);
}

// Formats like printf from the exact binary value: 0.125 is exact so its tie goes to even, 0.12,
// while 1.005 is stored just below, so 1.00. A negative count gives no text.
TEST(StringExtrasTest, FixedPointNumbers)
{
    const struct {
        double value;
        int count;
        std::optional<QString> text;
    } cases[] = {
        { 12.5, 2, QStringLiteral("12.50") },
        { 3, 0, QStringLiteral("3") },
        { 2.5, 0, QStringLiteral("2") }, // as printf: the exact tie goes to even
        { 0.125, 2, QStringLiteral("0.12") },
        { 1.005, 2, QStringLiteral("1.00") }, // 1.005 is a little below in binary
        { -0.001, 2, QStringLiteral("-0.00") },
        { 123456789.126, 2, QStringLiteral("123456789.13") },
        { 1e21, 1, QStringLiteral("1000000000000000000000.0") },
        { 0.1, 20, QStringLiteral("0.10000000000000000555") },
        { 7, -1, std::nullopt },
        { 7, std::numeric_limits<int>::min(), std::nullopt },
    };
    for (const auto& c : cases)
        EXPECT_EQ(stringWithDouble(c.value, c.count), c.text) << c.value << " " << c.count;
    // 1200 decimals: "1", the point and 1200 digits make 1202 characters.
    EXPECT_EQ(stringWithDouble(1, 1200)->size(), 1202);
}

// The suffix goes before the last dot of the final path component only; a dot in a directory name
// or a leading dot is not an extension.
TEST(StringExtrasTest, SuffixGoesBeforeTheExtension)
{
    const struct {
        const char* path;
        const char* out;
    } cases[] = {
        { "Default.png", "Default-568h@2x.png" },
        { "images/bg.jpg", "images/bg-568h@2x.jpg" },
        { "archive.tar.gz", "archive.tar-568h@2x.gz" },
        { "noext", "noext-568h@2x" },
        { "dir.v2/noext", "dir.v2/noext-568h@2x" },
        { ".hidden", ".hidden-568h@2x" },
        { "", "-568h@2x" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(filenameAppend(QString::fromUtf8(c.path), QStringLiteral("-568h@2x")), QString::fromUtf8(c.out));
}

TEST(StringExtrasTest, UrlEncodingKeepsTheReservedSet)
{
    // Reserved and unreserved characters, "%" and "#" included, pass through; others are escaped,
    // non-ASCII text as its UTF-8 bytes.
    EXPECT_EQ(URLEncodedString(QStringLiteral("!$&'()*+,-./:;=?@_~%#[]")), QStringLiteral("!$&'()*+,-./:;=?@_~%#[]"));
    EXPECT_EQ(URLEncodedString(QStringLiteral("a b\"<>\\^`{|}")), QStringLiteral("a%20b%22%3C%3E%5C%5E%60%7B%7C%7D"));
    EXPECT_EQ(URLEncodedString(QStringLiteral("订单 1")), QStringLiteral("%E8%AE%A2%E5%8D%95%201"));
    EXPECT_EQ(URLEncodedString(QString()), QString());
}

TEST(MoneyTextTest, AmountsAreReadInDoublePrecision)
{
    const struct {
        Field text;
        double value;
        const char* shown;
    } cases[] = {
        { Field(), 0, "0.00" },
        { "", 0, "0.00" },
        { "abc", 0, "0.00" },
        { "12.5", 12.5, "12.50" },
        { "  -3.456", -3.456, "-3.46" },
        { "+7", 7, "7.00" },
        { ".5元", 0.5, "0.50" },
        { "100.10 yuan", 100.10, "100.10" },
        { "1e3", 1000, "1000.00" },
        { "inf", 0, "0.00" },
        { "nan", 0, "0.00" },
        { "0x10", 0, "0.00" },
        { "1e999", 0, "0.00" },
        // Single precision shows these three as 131073.06, 1234567.88 and
        // 16777216.00.
        { "131073.07", 131073.07, "131073.07" },
        { "1234567.89", 1234567.89, "1234567.89" },
        { "16777217", 16777217, "16777217.00" },
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(MoneyText::toDouble(c.text), c.value) << c.text.text().toStdString();
        EXPECT_EQ(MoneyText::format2(c.text), QString::fromLatin1(c.shown)) << c.text.text().toStdString();
    }
    EXPECT_EQ(MoneyText::format2(0.005), QStringLiteral("0.01"));
}

} // namespace

// Counts user-perceived characters: a surrogate pair, a letter with a combining mark and a
// two-indicator flag each count as 1, so "a", emoji, "b" gives 3.
TEST(StringExtrasTest, LengthCountsWhatAPersonSees)
{
    struct Case {
        QString text;
        int length;
    };
    const Case cases[] = {
        { QString(), 0 },
        { QStringLiteral("abc"), 3 },
        { QStringLiteral("撤单原因"), 4 },
        { QString::fromUtf8("\xF0\x9F\x98\x80"), 1 }, // emoji outside the BMP
        { QString::fromUtf8("e\xCC\x81"), 1 }, // e + combining acute
        { QString::fromUtf8("\xF0\x9F\x87\xA8\xF0\x9F\x87\xB3"), 1 }, // a flag: two regional indicators
        { QString::fromUtf8("a\xF0\x9F\x98\x80"
                            "b"),
            3 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(visibleLength(c.text), c.length) << c.text.toStdString();
}
