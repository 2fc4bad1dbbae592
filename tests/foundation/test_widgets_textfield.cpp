/*
 * Checks the layout of myTextFiledView in a 200 by 30 frame. The frame holds six SolidView lines
 * that form a two-tone underline with end ticks, plus an inset, right-aligned QLineEdit with its
 * colours. A later setGeometry leaves the children where they were first placed. Hiding the lines
 * keeps the text field visible, focusable and editable.
 */
#include "foundation/widgets/SolidView.h"
#include "foundation/widgets/WidgetStyle.h"
#include "foundation/widgets/myTextFiledView.h"
#include "tests/foundation/test_widgets_support.h"
#include "tests/support/TestSupport.h"

#include <QLineEdit>

TEST(myTextFiledView, UnderlineTicksAndTextAreaArePlacedFromTheFrame)
{
    QWidget parent;
    parent.resize(320, 200);
    myTextFiledView field(QRect(30, 40, 200, 30), &parent);

    struct Line {
        const char* name;
        QRect frame;
        QColor colour;
    };
    const QColor light = myTextFiledView::lightBlue();
    const QColor dark = myTextFiledView::darkBlue();
    // The underline fills the last two rows of the 30-high frame: row 28 is light and row 29 dark.
    // Each end has two 5-pixel ticks over rows 25 to 29, light on the outer column and dark on the
    // inner one.
    for (const Line& line :
        { Line { "_view", QRect(0, 28, 200, 1), light }, Line { "_view2", QRect(0, 29, 200, 1), dark },
            Line { "_view3", QRect(1, 25, 1, 5), dark }, Line { "_view4", QRect(0, 25, 1, 5), light },
            Line { "_view5", QRect(198, 25, 1, 5), dark }, Line { "_view6", QRect(199, 25, 1, 5), light } }) {
        SCOPED_TRACE(line.name);
        auto* view = findWidget<SolidView>(&field, line.name);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->geometry(), line.frame);
        EXPECT_EQ(view->colour(), line.colour);
    }
    QLineEdit* text = field.textField();
    // 186 = 200 - 2 × 7: the text area is inset 7 pixels from each side and spans the full height.
    EXPECT_EQ(text->geometry(), QRect(7, 0, 186, 30));
    EXPECT_EQ(text->alignment(), Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_EQ(text->font().pixelSize(), 13);
    // Typed text stands out from the grey placeholder.
    EXPECT_EQ(text->palette().color(QPalette::Text), WidgetStyle::textColour());
    EXPECT_EQ(text->palette().color(QPalette::PlaceholderText), QColor(0x8F, 0x8F, 0x8F));
    EXPECT_NE(WidgetStyle::textColour(), QColor(0x8F, 0x8F, 0x8F));
    EXPECT_FALSE(text->isClearButtonEnabled()) << "only while editing";

    // A later frame moves the widget whole; the lines stay where they were placed.
    field.setGeometry(10, 10, 100, 60);
    // Resizing to 100 by 60 does not move the children; the right tick stays at x 199.
    EXPECT_EQ(findWidget<SolidView>(&field, "_view6")->geometry(), QRect(199, 25, 1, 5));
    EXPECT_EQ(text->geometry(), QRect(7, 0, 186, 30));

    // Hiding the underline leaves the text visible and editable.
    parent.show();
    // The window has to be shown and active before isVisible can report true and setFocus can take
    // effect.
    parent.activateWindow();
    QCoreApplication::processEvents();
    EXPECT_FALSE(field.viewIsHidden());
    field.setViewIsHidden(true);
    EXPECT_TRUE(field.viewIsHidden());
    for (auto* line : field.findChildren<SolidView*>())
        EXPECT_FALSE(line->isVisible());
    EXPECT_TRUE(text->isVisible());
    text->setFocus();
    EXPECT_TRUE(text->isClearButtonEnabled());
    typeText(text, QStringLiteral("工商银行"));
    EXPECT_EQ(text->text(), QStringLiteral("工商银行"));
    field.setViewIsHidden(false);
    for (auto* line : field.findChildren<SolidView*>())
        EXPECT_TRUE(line->isVisible());
}
