/*
 * Shows one text as title, source and time labels over an HTML view. The views are created on the
 * first setHelpModel or setLearnModel call. layoutViews places them by the current width on
 * creation and on every resize, and does nothing before then. A help question fills all three
 * labels, with the source taken from setText. A study file fills only the title and clears the
 * other two labels.
 */
#include "learning/TextViewController.h"

#include "platform/HtmlView.h"
#include "platform/ShortText.h"

#include <QLabel>
#include <QResizeEvent>

namespace
{
// The title's one line of 15-point text across the screen, 10 points in.
constexpr int kTitleChars = (320 - 20) / 15;
} // namespace

TextViewController::TextViewController(QWidget* parent)
    : MyViewController(parent)
{
}

QString TextViewController::shortTime(const QString& time)
{
    // A text longer than 16 characters keeps only its first 16; a 19-character time text, for
    // example, loses its last three characters.
    return time.size() > 16 ? time.left(16) : time;
}

void TextViewController::uiconfig()
{
    // The web view is created last, so its presence means every view exists. Later calls return
    // here, leaving the labels and view unchanged.
    if (m_webView)
        return;
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    auto makeLabel = [this](const char* name, Qt::Alignment alignment, int pointSize) {
        auto* label = new QLabel(this);
        label->setObjectName(QString::fromLatin1(name));
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(alignment | Qt::AlignVCenter);
        QFont font = label->font();
        // The size passed as pointSize is applied as a pixel size.
        font.setPixelSize(pointSize);
        label->setFont(font);
        label->show();
        return label;
    };
    m_titleLabel = makeLabel("titleLabel", Qt::AlignHCenter, 15);
    m_fromLabel = makeLabel("fromLabel", Qt::AlignLeft, 12);
    m_timeLabel = makeLabel("timeLabel", Qt::AlignRight, 12);
    m_webView = new HtmlView(this);
    m_webView->setObjectName(QStringLiteral("webView"));
    // Text kept off the screen's edges, as a web page's body margin would.
    m_webView->document()->setDocumentMargin(8);
    m_webView->show();
    layoutViews();
}

void TextViewController::layoutViews()
{
    if (!m_webView)
        return;
    const int w = width();
    const int h = height();
    m_titleLabel->setGeometry(10, 10, w - 20, 25);
    m_fromLabel->setGeometry(10, 40, w / 2 - 20, 25);
    // At width 320: the title spans 10 to 310, the source label 10 to 150, and the time label 160
    // to 300.
    m_timeLabel->setGeometry(w / 2, 40, w / 2 - 20, 25);
    // The bars above and below are outside this view here.
    m_webView->setGeometry(0, 80, w, qMax(0, h - 80));
}

void TextViewController::resizeEvent(QResizeEvent* event)
{
    MyViewController::resizeEvent(event);
    layoutViews();
}

void TextViewController::setHelpModel(const helpModel& question)
{
    // The labels and web view are null until uiconfig runs, so it must come before any of them is
    // used.
    uiconfig();
    m_helpModel = question;
    m_webView->loadHTMLString(question.content.text());
    m_titleLabel->setText(ShortText::cut(question.noticeTitle.text(), 1, kTitleChars));
    // m_text is read at this moment, so setText has to be called before setHelpModel for the
    // source to appear.
    m_fromLabel->setText(QStringLiteral("来源 : %1").arg(m_text));
    m_timeLabel->setText(QStringLiteral("时间 : %1").arg(shortTime(question.crtTime.text())));
}

void TextViewController::setLearnModel(const LeaningModel& file)
{
    uiconfig();
    m_learnModel = file;
    m_titleLabel->setText(ShortText::cut(file.fileName.text(), 1, kTitleChars));
    m_webView->loadHTMLString(file.fileDesc.text());
    // Clearing the source and time labels stops a previous question's values from staying visible
    // when a study file is shown.
    m_fromLabel->clear();
    m_timeLabel->clear();
}
