/*
 * Lays out one exam question row: a red number, the question text wrapped across the answer area,
 * and up to four radio options. An option text longer than 16 characters that also wraps is split
 * into a button holding its first 16 characters and a wrapped label for the rest, which pushes the
 * later options down. heightFor works out the row height statically, using the same cut text and
 * split rule that uiconfig uses, so the table's height matches the cell's layout. A click on an
 * option posts a notification named by the question's id.
 */
#include "profile/ExamTableViewCell.h"

#include "foundation/util/SizeLabelHelp.h"
#include "foundation/widgets/WidgetStyle.h"
#include "platform/NotificationCenter.h"
#include "platform/ShortText.h"
#include "profile/ExamScoring.h"

#include <QApplication>
#include <QButtonGroup>
#include <QLabel>
#include <QRadioButton>
#include <QStyle>

namespace
{
constexpr int kAnswerWidth = 257;
// A question wraps in 15-point text across the answer area, an option a
// little narrower (right of its circle); the row grows with both.
constexpr int kTitleLines = 8;
// 257 / 15 gives 17 characters per title line; options get 237 / 15 = 15.
constexpr int kTitleCharsPerLine = kAnswerWidth / 15;
constexpr int kOptionLines = 6;
constexpr int kOptionCharsPerLine = 237 / 15;

int textHeight(const QString& text, int width)
{
    // The height the text needs when wrapped to width in the 15-point system font.
    return SizeLabelHelp::sizeFromString(Field(text), QSize(width, 0), WidgetStyle::systemFont(15)).height();
}

// Where an option's text starts, right of the radio button's circle; a split
// option's continuation starts there too, not under the circle.
int textIndent()
{
    // The metrics come from the current style, so a continuation label lines up with the button's
    // text under any style.
    const QStyle* style = QApplication::style();
    return style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth)
        + style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing);
}

// The width an option's text has on its line inside the answer area.
int textWidth()
{
    return kAnswerWidth - textIndent();
}

QString greyStyle()
{
    return QStringLiteral("color: %1;").arg(WidgetStyle::textGrey().name(QColor::HexRgb));
}
} // namespace

ExamTableViewCell::ExamTableViewCell(QObject* screen, QWidget* parent)
    : QWidget(parent)
    , m_screen(screen)
    , m_numLabel(new QLabel(this))
    , m_title(new QLabel(this))
    , m_answerView(new QWidget(this))
    , m_group(new QButtonGroup(this))
{
    setObjectName(QStringLiteral("ExamTableViewCell"));
    // A styled background is needed for the white fill and bottom border to paint on this plain
    // QWidget subclass.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#ExamTableViewCell { background: white; border-bottom: 1px solid #e3e3e3; }"));
    m_numLabel->setObjectName(QStringLiteral("numLabel"));
    m_numLabel->setGeometry(8, 13, 35, 20);
    m_numLabel->setStyleSheet(QStringLiteral("color: red;"));
    m_numLabel->setFont(WidgetStyle::systemFont(15));
    m_title->setObjectName(QStringLiteral("title"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setWordWrap(true);
    m_title->setFont(WidgetStyle::systemFont(15));
    m_title->setStyleSheet(greyStyle());
    m_answerView->setObjectName(QStringLiteral("answerView"));
    m_group->setExclusive(true);
    // buttonClicked fires only on a user click, not on setChecked, so pre-checking a stored answer
    // posts nothing.
    connect(m_group, &QButtonGroup::buttonClicked, this,
        [this](QAbstractButton* button) { chosen(static_cast<QRadioButton*>(button)); });
}

QString ExamTableViewCell::titleText(const ppmListModel& question)
{
    // Titles are cut to 8 lines of 17 characters, and the same cut text is measured for the row
    // height.
    return ShortText::cut(question.title.text(), kTitleLines, kTitleCharsPerLine);
}

QString ExamTableViewCell::optionText(const pdProblemOptionsListModel& option)
{
    // The option number comes first, so chosen() can send the text's first character as the
    // letter.
    return ShortText::cut(option.optionNo.text() + QStringLiteral("   ") + option.optionContent.text(), kOptionLines,
        kOptionCharsPerLine);
}

bool ExamTableViewCell::splits(const QString& text)
{
    // Only a text that really takes more than one line in the app's font, and
    // never into an empty rest.
    const int width = textWidth();
    // Both tests must pass: more than 16 characters, and a measured height taller than a single
    // character's line.
    return text.size() > kSplitAt && textHeight(text, width) > textHeight(text.left(1), width);
}

int ExamTableViewCell::heightFor(const ppmListModel& question)
{
    // The title's measured height plus a fixed 80. A split option adds both parts' heights less
    // 1.5, truncated, e.g. 20 + 20 - 1.5 gives 38.
    int height = textHeight(titleText(question), kAnswerWidth) + 80;
    const qsizetype count = std::min<qsizetype>(question.answerArray.size(), kMaxOptions);
    for (qsizetype k = 0; k < count; ++k) {
        const QString text = optionText(question.answerArray.at(k));
        if (splits(text))
            height += int(
                textHeight(text.left(kSplitAt), textWidth()) + textHeight(text.mid(kSplitAt), textWidth()) - 1.5);
        else
            height += textHeight(text, textWidth());
    }
    return height;
}

void ExamTableViewCell::fillData(const ppmListModel& question, int index, int checkedId)
{
    // The row and the id are kept for the payload that chosen() posts.
    m_index = index;
    m_groupId = question.ppmListId.text();
    m_numLabel->setText(ExamScoring::numberText(index));
    const QString title = titleText(question);
    m_title->setText(title);
    m_moreTitleHeight = textHeight(title, kAnswerWidth);
    // The title's measured height sets where the answer area starts, 20 below it.
    m_title->setGeometry(43, 13, kAnswerWidth, m_moreTitleHeight);
    m_answerView->setGeometry(43, m_moreTitleHeight + 20, kAnswerWidth, 134);
    uiconfig(question, checkedId);
}

void ExamTableViewCell::uiconfig(const ppmListModel& question, int checkedId)
{
    // m_moreHeight sums the continuation labels' extra height: if option 0 splits with a 40-high
    // rest it becomes 35, and button 1 then sits at 5 + 30 + 35 = 70.
    m_moreHeight = 0;
    const qsizetype count = std::min<qsizetype>(question.answerArray.size(), kMaxOptions);
    for (qsizetype k = 0; k < count; ++k) {
        const QString text = optionText(question.answerArray.at(k));
        auto* button = new QRadioButton(m_answerView);
        button->setObjectName(QStringLiteral("option%1").arg(k));
        button->setFont(WidgetStyle::systemFont(15));
        button->setStyleSheet(greyStyle());
        button->setGeometry(0, 5 + 30 * int(k) + m_moreHeight, kAnswerWidth, 25);
        m_group->addButton(button, int(k));
        m_buttons.append(button);
        if (splits(text)) {
            button->setText(text.left(kSplitAt));
            const QString rest = text.mid(kSplitAt);
            const int restHeight = textHeight(rest, textWidth());
            auto* more = new QLabel(rest, m_answerView);
            more->setObjectName(QStringLiteral("more%1").arg(k));
            more->setTextFormat(Qt::PlainText);
            more->setWordWrap(true);
            more->setFont(WidgetStyle::systemFont(15));
            more->setStyleSheet(greyStyle());
            more->setGeometry(textIndent(), 28 + 30 * int(k) + m_moreHeight, textWidth(), restHeight);
            m_moreHeight += restHeight - 5;
        } else {
            button->setText(text);
        }
        // checkedId 0 checks nothing, 1 checks the first option, and so on.
        button->setChecked(k == checkedId - 1);
    }
    // Also with more than four options: the area fits the four shown.
    if (count > 0)
        m_answerView->setGeometry(43, m_moreTitleHeight + 20, kAnswerWidth, 33 * int(count) + m_moreHeight);
}

void ExamTableViewCell::chosen(QRadioButton* button)
{
    // For a button reading "A   …" the answer is "A"; the row goes out as text, and the screen
    // lets each exam screen ignore other screens' posts.
    const QVariantMap payload { { QStringLiteral("answer"), button->text().left(1) },
        { QStringLiteral("index"), QString::number(m_index) }, { QStringLiteral("groupId"), m_groupId },
        { QStringLiteral("screen"), QVariant::fromValue<QObject*>(m_screen.data()) } };
    NotificationCenter::defaultCenter().post(m_groupId, payload);
}
