/*
 * Runs the exam screen: it fetches a paper, shows one table row per question plus a footer row
 * with the submit button, and learns each answer from notifications that the question cells post.
 * On "提交" it scores the answers on the device, sends the scores to the server, then fetches the
 * exam record and shows it in a result panel on a dimming overlay parented to the window. The
 * replies come back in a chain: updateScore sends the record request only after a successful score
 * reply, and updateRecord then shows the panel. Tapping the dimming, pressing on the screen,
 * "再考一次吧" or destroying the screen removes the overlay.
 */
#include "profile/ExamOneViewController.h"

#include "foundation/model/CodeModel.h"
#include "foundation/model/UsersTool.h"
#include "foundation/net/ReplyParsers.h"
#include "foundation/net/Request.h"
#include "foundation/util/ButtonBackground.h"
#include "foundation/widgets/WidgetStyle.h"
#include "frame/account_access/ReplyToast.h"
#include "platform/NavigationController.h"
#include "platform/NotificationCenter.h"
#include "platform/ShortText.h"
#include "platform/TapRecognizer.h"
#include "platform/ToastCenter.h"
#include "profile/ExamTableViewCell.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{
// Height of the footer row, used both by heightForRow and by the footer widget's fixed height, so
// the two stay equal.
constexpr int kFooterHeight = 70;
// The result panel's lines of 15-point text: the best score, mostly digits
// (half as wide as a Chinese character), 150 points wide; a subject's line,
// its name in Chinese, 280 points wide, where the caption's spaces and the
// score's digits give back two places.
constexpr int kScoreChars = 2 * 150 / 15;
// With integer division 280 / 15 is 18, so a subject line gets 20 characters for its one line in
// ShortText::cut; kScoreChars comes to 300 / 15 = 20 as well.
constexpr int kSubjectChars = 280 / 15 + 2;

// Empty text when nobody is signed in, in which case the score and record URLs carry an empty
// userId.
QString userId()
{
    const auto user = UsersTool::signedInUser();
    return user ? user->userId.text() : QString();
}

// Plain text keeps a server-supplied name or score from being read as rich text; the colour goes
// into the stylesheet as #RRGGBB, so any alpha is dropped, and the transparent background lets the
// panel's palette show through.
QLabel* panelLabel(QWidget* panel, const QString& name, const QRect& frame, const QString& text, const QColor& colour,
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto* label = new QLabel(text, panel);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(frame);
    label->setAlignment(alignment);
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(colour.name(QColor::HexRgb)));
    return label;
}

// The bottom of the navigation bar above `screen`, in `host`'s coordinates.
int barBottom(const QWidget* screen, QWidget* host)
{
    // Walks up from the screen to its first NavigationController ancestor: a visible bar gives the
    // bar's bottom edge mapped into host, and a hidden or missing bar gives the controller's own
    // top edge.
    for (const QWidget* w = screen; w; w = w->parentWidget()) {
        if (const auto* nav = qobject_cast<const NavigationController*>(w)) {
            const QWidget* bar = nav->navigationBar();
            return bar && bar->isVisible() ? bar->mapTo(host, QPoint(0, bar->height())).y()
                                           : nav->mapTo(host, QPoint()).y();
        }
    }
    // With no navigation controller above the screen, the bar's nominal height is used as the
    // offset.
    return NavigationController::kBarHeight;
}

// The panel's separator strips are filled through the palette with autoFillBackground, so no
// stylesheet is needed on them.
QWidget* line(QWidget* panel, const QRect& frame, const QColor& colour)
{
    auto* view = new QWidget(panel);
    view->setGeometry(frame);
    view->setAutoFillBackground(true);
    QPalette palette = view->palette();
    palette.setColor(QPalette::Window, colour);
    view->setPalette(palette);
    return view;
}
} // namespace

examView::examView(QWidget* window)
    : QWidget(window)
{
    setObjectName(QStringLiteral("examView"));
    // The overlay covers the whole window it is given; without a window it falls back to a 320 by
    // 568 size.
    setGeometry(0, 0, window ? window->width() : 320, window ? window->height() : 568);
}

ExamOneViewController::ExamOneViewController(QWidget* parent)
    : MyViewController(parent)
    , m_tableView(new TableView(this))
{
    setObjectName(QStringLiteral("ExamOneViewController"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The table fills the screen without margins and asks this screen for its rows, heights and
    // cells through the data source interface.
    layout->addWidget(m_tableView);
    m_tableView->setObjectName(QStringLiteral("tableView"));
    m_tableView->setRowHeight(0);
    m_tableView->setDataSource(this);
}

ExamOneViewController::~ExamOneViewController()
{
    // The overlay lives on the window, not under the screen.
    if (m_examView)
        delete m_examView.data();
}

void ExamOneViewController::viewDidLoad()
{
    // The paper is requested when the view loads; againClick asks for it again.
    loadPaper();
}

void ExamOneViewController::loadPaper()
{
    // The reply reaches updatePaper through the callback, with this screen passed to Request::get
    // along with it.
    Request::get(this, ExamScoring::paperUrl(), ExamScoring::kPaperType,
        [this](const QVariant& result) { updatePaper(result); });
}

void ExamOneViewController::updatePaper(const QVariant& result)
{
    const QVariantMap record = result.toMap();
    // A missing key yields an empty list or a default pdPaper, so a failed reply leaves no rows at
    // all.
    m_dataArray = record.value(ReplyParsers::kArray).value<QList<ppmListModel>>();
    m_scoreDic = record.value(ReplyParsers::kPdPaperModel).value<pdPaper>();
    // A refused or broken reply carries no paper record.
    m_paperLoaded = record.contains(ReplyParsers::kPdPaperModel);
    // reloadData rebuilds the footer and its button, so the old pointer is dropped and
    // submitButton can rebuild it on demand.
    m_submit = nullptr;
    m_tableView->reloadData();
}

int ExamOneViewController::numberOfRows(TableView* table)
{
    Q_UNUSED(table);
    // The last row is the footer with the submit button.
    return m_paperLoaded ? int(m_dataArray.size()) + 1 : int(m_dataArray.size());
}

int ExamOneViewController::heightForRow(TableView* table, int row)
{
    Q_UNUSED(table);
    // Any row index past the questions is the footer.
    if (row >= m_dataArray.size())
        return kFooterHeight;
    return ExamTableViewCell::heightFor(m_dataArray.at(row));
}

QWidget* ExamOneViewController::cellForRow(TableView* table, int row)
{
    Q_UNUSED(table);
    if (row >= m_dataArray.size()) {
        // A new footer and button are made each time the table asks for this row, and m_submit
        // follows the newest button.
        auto* footer = new QWidget;
        footer->setObjectName(QStringLiteral("tableFooterView"));
        footer->setFixedHeight(kFooterHeight);
        m_submit = new QPushButton(QStringLiteral("提交"), footer);
        m_submit->setObjectName(QStringLiteral("save"));
        m_submit->setGeometry(20, 20, 280, 40);
        m_submit->setFont(WidgetStyle::systemFont(17));
        // When setAllStateBg returns empty text, the button's stylesheet supplies a solid blue
        // background; otherwise the stylesheet sets only the rounded corners and the white text.
        if (setAllStateBg(m_submit, QStringLiteral("01bg.png")).isEmpty())
            m_submit->setStyleSheet(
                QStringLiteral("QPushButton { border-radius: 4px; background: #2f7fc8; color: white; }"));
        else
            m_submit->setStyleSheet(QStringLiteral("QPushButton { border-radius: 4px; color: white; }"));
        connect(m_submit, &QPushButton::clicked, this, &ExamOneViewController::save);
        return footer;
    }
    // Cells are made anew for every paper, so a new paper starts unanswered.
    const ppmListModel& question = m_dataArray.at(row);
    auto* cell = new ExamTableViewCell(this);
    // The cell gets this screen so that its posts carry it, and question.checkedId pre-checks an
    // answer already stored in m_dataArray.
    cell->fillData(question, row, question.checkedId);
    cell->setFixedHeight(ExamTableViewCell::heightFor(question));
    // Subscribes to the question's notification the first time the question's cell is built.
    observeQuestion(question.ppmListId.text());
    return cell;
}

QPushButton* ExamOneViewController::submitButton()
{
    // Asking the table for the footer row builds it, and m_submit is set as a side effect; before
    // a paper has arrived there is no footer, so null comes back.
    if (!m_submit && m_paperLoaded)
        m_tableView->cellForRow(int(m_dataArray.size()));
    return m_submit;
}

// Also a question without an id: its cell posts under the empty name, and the
// row in the payload says which question was answered.
void ExamOneViewController::observeQuestion(const QString& id)
{
    // m_observed holds one subscription per id across reloads and papers, so a rebuilt cell does
    // not add a second observer and each choice is handled once.
    if (m_observed.contains(id))
        return;
    m_observed.insert(id);
    NotificationCenter::defaultCenter().addObserver(this, id, [this](const QVariant& payload) { seletedBtn(payload); });
}

void ExamOneViewController::seletedBtn(const QVariant& payload)
{
    const QVariantMap map = payload.toMap();
    // Another exam screen's question of the same id is not ours.
    if (map.value(QStringLiteral("screen")).value<QObject*>() != this)
        return;
    bool ok = false;
    // The cell sends the row as text. Text that is not a number, or a row outside the current
    // paper, is dropped.
    const int index = map.value(QStringLiteral("index")).toString().toInt(&ok);
    if (!ok || index < 0 || index >= m_dataArray.size())
        return;
    ppmListModel& question = m_dataArray[index];
    // The row must still hold the question that posted; after a new paper the same row index may
    // belong to a different id.
    if (question.ppmListId.text() != map.value(QStringLiteral("groupId")).toString())
        return;
    const QString letter = map.value(QStringLiteral("answer")).toString();
    // The letter becomes the option number, e.g. "B" gives checkedId 2, which checks button 1 the
    // next time the cell is built; myAnswer keeps the letter that scoring compares.
    question.checkedId = ExamScoring::checkedIdFor(letter);
    question.myAnswer = letter;
}

void ExamOneViewController::save()
{
    // Scores are cleared first, so a refused submission leaves zero scores rather than the
    // previous result.
    m_scores = {};
    if (!m_paperLoaded || m_dataArray.isEmpty()) {
        ToastCenter::instance().showToast(QStringLiteral("试卷还未加载，请稍后再试"));
        return;
    }
    // Gives nothing as soon as any question has no myAnswer; wrong answers still produce scores,
    // just without their points.
    const auto scores = ExamScoring::score(m_dataArray, m_scoreDic);
    if (!scores) {
        ToastCenter::instance().showToast(QStringLiteral("您有未选择的考题"));
        return;
    }
    m_scores = *scores;
    m_scoreUrl = ExamScoring::scoreUrl(userId(), m_scores);
    // The score reply goes to updateScore; the URL is also kept in m_scoreUrl.
    Request::get(this, m_scoreUrl, ExamScoring::kScoreType, [this](const QVariant& result) { updateScore(result); });
}

void ExamOneViewController::updateScore(const QVariant& result)
{
    const CodeModel reply = result.value<CodeModel>();
    // A refused score reply shows its message through ReplyToast, and the record is then not
    // requested, so no panel appears.
    if (!reply.isSuccess()) {
        ReplyToast::showMessage(reply);
        return;
    }
    Request::get(this, ExamScoring::recordUrl(userId()), ExamScoring::kRecordType,
        [this](const QVariant& record) { updateRecord(record); });
}

void ExamOneViewController::updateRecord(const QVariant& result)
{
    showResult(result.value<ztExamRecordModel>());
}

void ExamOneViewController::showResult(const ztExamRecordModel& record)
{
    // Any earlier overlay is removed first, so at most one result panel is shown.
    removeResult();
    QWidget* host = window();
    auto* overlay = new examView(host);
    m_examView = overlay;
    const int width = overlay->width();
    const int height = overlay->height();

    // The dimming starts right under the navigation bar and covers the rest
    // of the window, the tab titles included.
    const int top = barBottom(this, host);
    // The alpha of 178 out of 255 dims the area to about 70 %, and a tap anywhere on it closes the
    // panel.
    auto* dim = new QWidget(overlay);
    dim->setObjectName(QStringLiteral("dimView"));
    dim->setGeometry(0, top, width, height - top);
    dim->setAttribute(Qt::WA_StyledBackground);
    dim->setStyleSheet(QStringLiteral("#dimView { background: rgba(0, 0, 0, 178); }"));
    TapRecognizer::install(dim, [this] { removeResult(); });

    auto* panel = new QWidget(overlay);
    panel->setObjectName(QStringLiteral("view"));
    panel->setGeometry(20, 150, 280, 250);
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, QColor::fromRgbF(0.19f, 0.21f, 0.22f));
    panel->setPalette(palette);
    m_view = panel;

    const QColor blue = QColor::fromRgbF(0.31f, 0.62f, 0.84f);
    // The best score is the server's text from the record, and this attempt's score is the local
    // total rounded by format0, e.g. 73.5 gives "74" and 72.5 gives "72".
    panelLabel(panel, QStringLiteral("bestScore"), QRect(20, 15, 150, 25),
        ShortText::cut(QStringLiteral("最高成绩 : %1分").arg(record.score.text()), 1, kScoreChars), blue);
    panelLabel(panel, QStringLiteral("thisScore"), QRect(20, 45, 150, 25),
        QStringLiteral("本次成绩 : %1").arg(ExamScoring::format0(m_scores.total())), blue);
    line(panel, QRect(0, 80, 280, 1), QColor::fromRgbF(0.34f, 0.72f, 0.99f));
    line(panel, QRect(0, 81, 280, 1), QColor::fromRgbF(0.21f, 0.27f, 0.32f));
    // Subject names come from the server record and the scores come from the local m_scores; the
    // three rows stack 30 points apart at y 90, 120 and 150.
    const struct {
        const char* caption;
        Field name;
        float score;
    } subjects[] = {
        { "科目一", record.subjectName1, m_scores.subjectScore1 },
        { "科目二", record.subjectName2, m_scores.subjectScore2 },
        { "科目三", record.subjectName3, m_scores.subjectScore3 },
    };
    for (int i = 0; i < 3; ++i) {
        panelLabel(panel, QStringLiteral("subject%1").arg(i + 1), QRect(0, 90 + 30 * i, 280, 25),
            ShortText::cut(QStringLiteral("%1 : %2%3分")
                               .arg(QString::fromUtf8(subjects[i].caption), subjects[i].name.text(),
                                   ExamScoring::format0(subjects[i].score)),
                1, kSubjectChars),
            Qt::white, Qt::AlignCenter);
    }
    line(panel, QRect(0, 200, 280, 2), QColor::fromRgbF(0.16f, 0.18f, 0.2f));
    auto* again = new QPushButton(QStringLiteral("再考一次吧"), panel);
    again->setObjectName(QStringLiteral("againBtn"));
    again->setGeometry(20, 210, 240, 30);
    again->setFlat(true);
    again->setStyleSheet(QStringLiteral("QPushButton { background: transparent; color: white; border: none; }"));
    connect(again, &QPushButton::clicked, this, &ExamOneViewController::againClick);

    // The overlay is a child of the window, so raise puts it above the window's other children,
    // this screen included.
    overlay->show();
    overlay->raise();
}

void ExamOneViewController::removeResult()
{
    if (m_examView) {
        // The overlay is hidden at once but deleted only after control returns to the event loop,
        // because removeResult is called from the dimming's tap and from the panel's own button.
        m_examView->hide();
        m_examView->deleteLater();
    }
    // Both pointers are reset even when no overlay was shown.
    m_examView = nullptr;
    m_view = nullptr;
}

void ExamOneViewController::againClick()
{
    removeResult();
    // The panel closes and a fresh paper is requested; updatePaper then replaces the answers and
    // rebuilds every cell.
    loadPaper();
}

void ExamOneViewController::mousePressEvent(QMouseEvent* event)
{
    // A press on the screen outside the panel also closes it before the normal handling runs.
    removeResult();
    MyViewController::mousePressEvent(event);
}
