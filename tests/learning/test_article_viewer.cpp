/*
 * Opens hostile HTML articles in TextViewController, both as a question's answer and as a study
 * file's description, and checks that each shows its text while nothing is fetched, run or opened.
 * Each viewer sits in its own navigation controller, which the fixture keeps alive, so all
 * fourteen stay on screen together until the end. After rendering, and after clicking or keying
 * any link, the test waits, then checks that the loopback server saw no request and the fake
 * opener opened nothing. It also checks that each view still holds the same text, has no source
 * and never loaded the local picture or style sheet.
 */
#include "frame/MyNavigationViewController.h"
#include "learning/TextViewController.h"
#include "platform/HtmlView.h"
#include "tests/learning/learning_support.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>

namespace
{

using namespace LearningTest;

// Where the anchor with `href` is drawn, in the viewport; null when absent.
QPoint anchorPoint(HtmlView* view, const QString& href)
{
    for (QTextBlock block = view->document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.charFormat().anchorHref() != href)
                continue;
            QTextCursor cursor(view->document());
            // The cursor goes to the middle of the first fragment that carries href, and its rect,
            // in viewport coordinates, gives the point to click.
            cursor.setPosition(fragment.position() + fragment.length() / 2);
            return view->cursorRect(cursor).center();
        }
    }
    return {};
}

void click(QWidget* target, const QPoint& at)
{
    const QPointF local(at);
    const QPointF global(target->mapToGlobal(at));
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    // The release carries no held buttons, as after a real click.
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

void key(QWidget* target, int code)
{
    QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, code, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

class ArticleViewerTest : public AppTest
{
protected:
    // The article shown both ways the app opens one: as a question's
    // answer and as a study file's description.
    enum class Form { Question, StudyFile };
    TextViewController* open(Form form, const QString& html)
    {
        auto* viewer = new TextViewController;
        // One navigation is added per call, in call order, and the final checks index it in the
        // order the viewers were shown.
        auto& navigation = navigations.emplace_back(std::make_unique<MyNavigationViewController>(viewer));
        navigation->resize(320, 568);
        navigation->show();
        // The question form also sets the viewer's text. Both forms title the page 标题, which each
        // case checks.
        if (form == Form::Question) {
            helpModel q;
            q.noticeTitle = QStringLiteral("标题");
            q.content = html;
            viewer->setText(QStringLiteral("网站操作"));
            viewer->setHelpModel(q);
        } else {
            LeaningModel f;
            f.fileName = QStringLiteral("标题");
            f.fileStyle = QStringLiteral("2");
            f.fileDesc = html;
            viewer->setLearnModel(f);
        }
        return viewer;
    }
    std::vector<std::unique_ptr<MyNavigationViewController>> navigations;
};

TEST_F(ArticleViewerTest, HostileArticlesRenderTheirTextAndFetchOrRunNothing)
{
    ScopedFakeOpener opener;
    // The fake server's address, so any fetch a page makes would show up among its recorded
    // requests.
    const QString remote = server->baseUrl();
    QTemporaryDir dir;
    const QString localPicture = dir.filePath(QStringLiteral("x.png"));
    // The picture is 200 by 200, so one that was really loaded can be told apart by its size.
    QImage(200, 200, QImage::Format_RGB32).save(localPicture);
    const QString localStyle = dir.filePath(QStringLiteral("a.css"));
    QFile style(localStyle);
    ASSERT_TRUE(style.open(QIODevice::WriteOnly));
    style.write("p { color: red; }");
    style.close();
    const QString bigLine = QStringLiteral("<p>第%1段：定损时核对配件价格与工时。</p>");
    QString big;
    // Counts three bytes per character, which is what most of these characters take in UTF-8, and
    // stops near one megabyte. The closing paragraph then proves the end was rendered.
    for (int i = 0; big.size() * 3 < 1024 * 1024; ++i)
        big += bigLine.arg(i);
    big += QStringLiteral("<p>全文完</p>");

    struct Case {
        const char* name;
        QString html;
        QString shown; // text the reader must see
        QString hidden; // text that must not show (script source), or empty
        QString link; // an anchor to click and activate, or empty
    };
    const QList<Case> cases {
        { "script",
            QStringLiteral("<p>可见正文</p><script>document.write('SCRIPTRAN');fetch('%1/script')</script>"
                           "<script src=\"%1/x.js\"></script>")
                .arg(remote),
            QStringLiteral("可见正文"), QStringLiteral("SCRIPTRAN"), {} },
        { "remote-image",
            QStringLiteral("<p>图片前</p><img src=\"%1/x.png\" width=\"40\" height=\"40\"><p>图片后</p>"
                           "<div style=\"background-image:url(%1/bg.png)\">背景</div>"
                           "<table background=\"%1/table.png\"><tr><td>表格</td></tr></table>")
                .arg(remote),
            QStringLiteral("图片后"), {}, {} },
        { "remote-style",
            QStringLiteral(
                "<html><head><link rel=\"stylesheet\" href=\"%1/a.css\"><style>@import url(%1/b.css);</style>"
                "<meta http-equiv=\"refresh\" content=\"0;url=%1/moved\"></head>"
                "<body><p>样式正文</p><iframe src=\"%1/frame\"></iframe><object data=\"%1/obj\"></object>"
                "</body></html>")
                .arg(remote),
            QStringLiteral("样式正文"), {}, {} },
        { "javascript-link", QStringLiteral("<p>链接前</p><p><a href=\"javascript:alert(1)\">点我查看详情</a></p>"),
            QStringLiteral("点我查看详情"), {}, QStringLiteral("javascript:alert(1)") },
        { "web-link", QStringLiteral("<p><a href=\"%1/page\">官方网站链接</a></p>").arg(remote),
            QStringLiteral("官方网站链接"), {}, QStringLiteral("%1/page").arg(remote) },
        { "one-megabyte", big, QStringLiteral("全文完"), {}, {} },
        // Paths on the phone: nothing is read from them either.
        { "local-files",
            QStringLiteral(
                "<p>本地图片</p><img src=\"%1\"><img src=\"%2\"><p style=\"background-image:url(%1)\">段落</p>"
                "<link rel=\"stylesheet\" href=\"%3\">")
                .arg(QUrl::fromLocalFile(localPicture).toString(), localPicture, localStyle),
            QStringLiteral("本地图片"), {}, {} },
    };

    struct Shown {
        const Case* c;
        TextViewController* viewer;
        QString text;
    };
    QList<Shown> shown;
    // Seven cases in two forms make fourteen viewers, and each is later compared with the text it
    // showed at first.
    for (const Form form : { Form::Question, Form::StudyFile }) {
        for (const Case& c : cases) {
            // Tags every failure below with the case's name.
            SCOPED_TRACE(c.name);
            TextViewController* viewer = open(form, c.html);
            HtmlView* view = viewer->webView();
            const QString text = view->toPlainText();
            EXPECT_TRUE(text.contains(c.shown)) << text.left(200).toStdString();
            if (!c.hidden.isEmpty()) {
                EXPECT_FALSE(text.contains(c.hidden));
            }
            EXPECT_EQ(viewer->titleLabel()->text(), QStringLiteral("标题"));

            if (!c.link.isEmpty()) {
                const QPoint at = anchorPoint(view, c.link);
                // Stops the whole test if the link text was not laid out where a point could find
                // it.
                ASSERT_FALSE(at.isNull());
                EXPECT_EQ(view->anchorAt(at), c.link);
                click(view->viewport(), at);
                // From the keyboard too: move to the link and press Return.
                view->setFocus();
                key(view, Qt::Key_Tab);
                key(view, Qt::Key_Return);
            }
            shown.append({ &c, viewer, text });
        }
    }
    // Gives the event loop time to act on anything a page asked for: any
    // request would reach the loopback server well within this.
    waitUntil([] { return false; }, 300);
    // The message after << is built only when the check fails, so first() is read only when a
    // request is present.
    EXPECT_TRUE(server->requests().isEmpty()) << server->requests().first().path.toStdString();
    EXPECT_TRUE(opener.opener.opened.isEmpty()) << opener.opener.opened.join(' ').toStdString();
    for (qsizetype i = 0; i < shown.size(); ++i) {
        SCOPED_TRACE(shown[i].c->name);
        HtmlView* view = shown[i].viewer->webView();
        // An empty source means the view was never pointed at a URL to load.
        EXPECT_TRUE(view->source().isEmpty());
        EXPECT_EQ(view->toPlainText(), shown[i].text);
        // navigations and shown were filled in the same order, so index i pairs each viewer with
        // its own navigation, which must still show it.
        EXPECT_EQ(navigations[size_t(i)]->topViewController(), shown[i].viewer);
        QTextDocument* document = view->document();
        // A picture not loaded shows as Qt's small placeholder, never as itself.
        for (const QUrl& url : { QUrl::fromLocalFile(localPicture), QUrl(localPicture) }) {
            const QVariant picture = document->resource(QTextDocument::ImageResource, url);
            // Checked as both a pixmap and an image, the two forms a document resource may hold.
            EXPECT_NE(picture.value<QPixmap>().size(), QSize(200, 200));
            EXPECT_NE(picture.value<QImage>().size(), QSize(200, 200));
        }
        // No style sheet resource was ever stored for the local file.
        EXPECT_FALSE(document->resource(QTextDocument::StyleSheetResource, QUrl(localStyle)).isValid());
    }
}

} // namespace
