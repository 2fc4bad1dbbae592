// The help section in the sandbox: study files (documents, links and
// articles, three pages of them, found by a part of their name), the help
// questions of the four audience categories (found by a part of their
// title), and the documents themselves on the file servlet, with byte
// ranges and an ETag so an interrupted download resumes: the app continues
// only the bytes of a version the server named.
#include "tools/sandbox/SandboxRoutes.h"

#include <QBuffer>
#include <QColor>
#include <QCryptographicHash>
#include <QHash>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <memory>
#include <utility>

namespace
{

CannedReply json(const QJsonObject& reply)
{
    return CannedReply::json(QJsonDocument(reply).toJson(QJsonDocument::Compact));
}

// Falls back to the given value for non-numbers, zero and negative numbers.
int positive(const QString& text, int fallback)
{
    bool ok = false;
    const int n = text.toInt(&ok);
    return ok && n > 0 ? n : fallback;
}

// One page of the rows whose `field` contains the query's value of that key.
QJsonObject page(const QList<QJsonObject>& rows, const QString& field, const RecordedRequest& r)
{
    // The search term is read under the same key as the field searched, for example fileName or
    // noticeTitle. An empty term matches every row, and matching ignores case.
    const QString keyWord = r.queryValue(field).trimmed();
    QList<QJsonObject> found;
    for (const QJsonObject& row : rows) {
        if (keyWord.isEmpty() || row.value(field).toString().contains(keyWord, Qt::CaseInsensitive))
            found << row;
    }
    // The page size defaults to 10 and is capped at 100. Page numbers default to 1.
    const int pageSize = std::min(positive(r.queryValue(QStringLiteral("pageSize")), 10), 100);
    const int pageNo = positive(r.queryValue(QStringLiteral("page")), 1);
    QJsonArray list;
    // The window bounds are computed in qsizetype, so a large page number cannot overflow int.
    for (qsizetype i = qsizetype(pageNo - 1) * pageSize; i < found.size() && i < qsizetype(pageNo) * pageSize; ++i)
        list.append(found.at(i));
    // This rounds up: 24 rows at 10 per page give 3 pages, and no match gives 0.
    const int pageCount = int((found.size() + pageSize - 1) / pageSize);
    return { { "code", "success" }, { "message", "查询成功" }, { "pageCount", pageCount }, { "list", list } };
}

// --- the documents on the file servlet ---

QByteArray utf16Hex(const QString& text)
{
    QByteArray hex;
    // Each UTF-16 unit becomes four hex digits, so "A" becomes <0041>, the hex string form the
    // UCS2 font encoding below reads. A character outside the BMP gives two units.
    for (const QChar c : text)
        hex += QByteArray::number(c.unicode(), 16).rightJustified(4, '0');
    return '<' + hex.toUpper() + '>';
}

// A small PDF written by hand (the sandbox has no fonts of its own to hand
// to a PDF writer): pages of text in the reader's built-in Chinese font.
QByteArray pdfDocument(const QString& title, const QList<QStringList>& pages)
{
    QList<QByteArray> objects;
    // Objects are numbered from 1 in list order: 1 is the catalog, 2 the page tree, 3 and 4 the
    // fonts, then each page i is 5 + 2i and its content stream is 6 + 2i. The references in Kids
    // and Contents depend on this order.
    const int firstPage = 5;
    QByteArray kids;
    for (int i = 0; i < pages.size(); ++i)
        kids += QByteArray::number(firstPage + 2 * i) + " 0 R ";
    objects << "<< /Type /Catalog /Pages 2 0 R >>";
    objects << "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(pages.size()) + " >>";
    objects << "<< /Type /Font /Subtype /Type0 /BaseFont /STSong-Light /Encoding /UniGB-UCS2-H"
               " /DescendantFonts [4 0 R] >>";
    objects << "<< /Type /Font /Subtype /CIDFontType0 /BaseFont /STSong-Light"
               " /CIDSystemInfo << /Registry (Adobe) /Ordering (GB1) /Supplement 2 >> /DW 1000"
               " /FontDescriptor << /Type /FontDescriptor /FontName /STSong-Light /Flags 6"
               " /FontBBox [0 -200 1000 900] /ItalicAngle 0 /Ascent 880 /Descent -120 /CapHeight 880 /StemV 93 >> >>";
    for (int i = 0; i < pages.size(); ++i) {
        // Each page gets a rule at y 752, the title at 766 in 20 pt, and body lines in 13 pt from
        // y 715 down in steps of 26. An empty line leaves a gap, and nine lines end at y 507.
        QByteArray content = "0.31 0.56 0.76 RG 2 w 60 752 m 535 752 l S\n";
        content += "BT /F1 20 Tf 60 766 Td " + utf16Hex(title) + " Tj ET\n";
        int y = 715;
        for (const QString& line : pages.at(i)) {
            content += "BT /F1 13 Tf 60 " + QByteArray::number(y) + " Td " + utf16Hex(line) + " Tj ET\n";
            y -= 26;
        }
        // The page number is centred roughly at the foot of the page, at y 40, with dashes around
        // it.
        content += "BT /F1 10 Tf 280 40 Td " + utf16Hex(QStringLiteral("- %1 -").arg(i + 1)) + " Tj ET\n";
        objects << "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 3 0 R >> >>"
                   " /Contents "
                + QByteArray::number(firstPage + 2 * i + 1) + " 0 R >>";
        // The Length entry is the byte count of the content, which the reader uses to find
        // endstream.
        objects << "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "endstream";
    }
    QByteArray pdf = "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n";
    QList<qsizetype> offsets;
    for (int i = 0; i < objects.size(); ++i) {
        // Each object's byte offset is recorded before the object is appended, because the xref
        // table must point at each "N 0 obj" line.
        offsets << pdf.size();
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects.at(i) + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    // The count includes the free entry for object 0, which is why it is the object count plus
    // one. The trailer's Size uses the same value.
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n"
        + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

QByteArray clauseGuide()
{
    // Produces a two-page document, since each inner list is one page.
    return pdfDocument(QStringLiteral("机动车辆保险条款解读"),
        {
            { QStringLiteral("第一章  总则"), QStringLiteral("一、机动车辆保险分为基本险和附加险。"),
                QStringLiteral("二、基本险包括车辆损失险和第三者责任险。"), QStringLiteral("三、附加险不能单独投保。"),
                QString(), QStringLiteral("第二章  车辆损失险"),
                QStringLiteral("一、保险责任：碰撞、倾覆、火灾、爆炸等造成的损失。"),
                QStringLiteral("二、责任免除：自然磨损、故障、轮胎单独损坏。"),
                QStringLiteral("三、赔偿处理：按实际修复费用核定，扣除免赔额。") },
            { QStringLiteral("第三章  第三者责任险"),
                QStringLiteral("一、被保险人或其允许的驾驶人在使用保险车辆过程中"),
                QStringLiteral("    发生意外事故，致使第三者遭受人身伤亡或财产损失，"),
                QStringLiteral("    依法应当支付的赔偿金额，保险人负责赔偿。"), QString(),
                QStringLiteral("第四章  公估师注意事项"), QStringLiteral("一、查勘时核对车架号、发动机号与行驶证。"),
                QStringLiteral("二、拍摄事故全景、碰撞部位和损失细节。"),
                QStringLiteral("三、定损单须经被保险人签字确认。") },
        });
}

QByteArray floodGuide()
{
    // Produces a single page.
    return pdfDocument(QStringLiteral("水淹车定损要点"),
        { { QStringLiteral("一、水淹高度分级"), QStringLiteral("1级：水位超过轮胎一半，未进入车厢。"),
            QStringLiteral("2级：水位进入车厢，低于座椅。"), QStringLiteral("3级：水位超过座椅，低于仪表台。"),
            QStringLiteral("4级及以上：水位超过仪表台。"), QString(), QStringLiteral("二、定损顺序"),
            QStringLiteral("先拆检电器与发动机，再核定内饰清洗与更换。") } });
}

QByteArray checklistText()
{
    return QStringLiteral("现场查勘清单\n"
                          "\n"
                          "1. 核对保单信息与报案号\n"
                          "2. 拍摄车辆前后左右四个角度\n"
                          "3. 拍摄碰撞部位近景与车架号\n"
                          "4. 询问驾驶人事故经过并记录\n"
                          "5. 请被保险人在查勘记录上签字\n")
        .toUtf8();
}

// A diagram of the claim steps: five boxes joined by arrows.
QByteArray flowPicture()
{
    // The image has five 60-pixel boxes at x = 30, 120, 210, 300 and 390, with arrows in the gaps.
    // The fill alternates between two tints.
    QImage image(480, 320, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The painter lives in an inner scope so it finishes painting before the image is saved.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor blue = QColor::fromRgbF(0.31, 0.56, 0.76);
        painter.setPen(QPen(blue, 3));
        for (int i = 0; i < 5; ++i) {
            const QRect box(30 + i * 90, 130, 60, 60);
            painter.fillRect(box, i % 2 ? QColor(0xfd, 0xf1, 0xe6) : QColor(0xe8, 0xf1, 0xf8));
            painter.drawRect(box);
            if (i < 4)
                painter.drawLine(box.right() + 4, box.center().y(), box.right() + 26, box.center().y());
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The PNG is encoded into memory through the buffer.
    image.save(&buffer, "PNG");
    return bytes;
}

struct Document {
    QByteArray bytes;
    QByteArray contentType;
};

// --- the study files ---

QJsonObject studyFile(int id, const QString& name, const QString& style, const QString& fileUrl = {},
    const QString& fileConn = {}, const QString& fileDesc = {})
{
    // The type is taken from the text after the last dot. A URL with no dot would otherwise yield
    // the whole URL, so its type is cleared.
    QString type = fileUrl.section(QLatin1Char('.'), -1);
    if (!fileUrl.contains(QLatin1Char('.')))
        type.clear();
    // Style "0" entries are downloadable files with a fileUrl, style "1" entries are links with
    // fileConn, and style "2" entries are articles whose HTML sits in fileDesc. Only style "0"
    // reports isDownload "1".
    return { { "downloadLevel", "0" }, { "fileDesc", fileDesc }, { "fileName", name }, { "fileStyle", style },
        { "fileText", "" }, { "fileType", type }, { "id", QString::number(id) }, { "operId", "1" },
        { "serviceId", "1" }, { "isDownload", style == QLatin1String("0") ? "1" : "0" }, { "fileUrl", fileUrl },
        { "fileConn", fileConn } };
}

// The links among the study files, each to a page of the sandbox itself (at
// `base`), never to a site outside: path and name.
const std::pair<const char*, const char*> kLinkPages[]
    = { { "/links/association", "中国保险行业协会" }, { "/links/regulator", "中国银保监会" } };

QList<QJsonObject> studyFiles(const QString& base)
{
    QList<QJsonObject> files {
        studyFile(301, QStringLiteral("机动车辆保险条款解读"), "0", QStringLiteral("upload/study/301.pdf")),
        studyFile(302, QString::fromUtf8(kLinkPages[0].second), "1", {}, base + QLatin1String(kLinkPages[0].first)),
        studyFile(303, QStringLiteral("车辆定损基本流程"), "2", {}, {},
            QStringLiteral("<h3>定损流程</h3><p>一、查勘现场并拍照；二、确定损失项目；三、核定维修工时与配件价格。</p>"
                           "<p>定损完成后，将定损单交被保险人签字确认，并上传全部照片。</p>")),
        studyFile(304, QStringLiteral("现场查勘清单"), "0", QStringLiteral("upload/study/304.txt")),
        studyFile(305, QStringLiteral("理赔流程示意图"), "0", QStringLiteral("upload/study/305.png")),
        studyFile(306, QStringLiteral("水淹车定损要点"), "0", QStringLiteral("upload/study/306.pdf")),
        studyFile(307, QStringLiteral("新手接单指南"), "2", {}, {},
            QStringLiteral("<h3>如何接单</h3><ol><li>在首页“抢单”列表中选择订单；</li>"
                           "<li>点击“抢单”并确认；</li><li>在“任务”中查看已接订单。</li></ol>"
                           "<p><b>提示：</b>接单后请在 30 分钟内联系报案人。</p>")),
        studyFile(308, QString::fromUtf8(kLinkPages[1].second), "1", {}, base + QLatin1String(kLinkPages[1].first)),
        studyFile(309, QStringLiteral("配件价格核定方法"), "2", {}, {},
            QStringLiteral("<p>配件价格以当地 4S 店报价与市场价为参考，取其合理价格。</p>"
                           "<p>需要更换的配件应拍照留存，旧件按规定回收。</p>")),
        studyFile(310, QStringLiteral("人伤案件查勘要点"), "2", {}, {},
            QStringLiteral("<p>人伤案件须核实伤者身份、就医医院与诊断证明。</p>")),
    };
    // Two more pages of articles, so the list has a footer to pull.
    static const QStringList topics { QStringLiteral("追尾事故"), QStringLiteral("单方碰撞"),
        QStringLiteral("玻璃破碎"), QStringLiteral("划痕"), QStringLiteral("自燃"), QStringLiteral("盗抢") };
    // Fourteen articles numbered 311 to 324 bring the total to 24, which makes three pages of 10.
    // The suffix counts each topic's round, so items 0 to 5 get 1, items 6 to 11 get 2, and items
    // 12 and 13 get 3.
    for (int i = 0; i < 14; ++i) {
        const QString topic = topics.at(i % topics.size());
        files << studyFile(311 + i, QStringLiteral("%1案例分析（%2）").arg(topic).arg(i / topics.size() + 1), "2", {},
            {},
            QStringLiteral("<h3>%1</h3><p>案情：车辆发生%1，公估师到达现场查勘。</p>"
                           "<p>处理：核定损失项目，确认维修方案与费用。</p>")
                .arg(topic));
    }
    return files;
}

// --- the help questions ---

QJsonObject helpQuestion(int id, const QString& origion, const QString& title, const QString& content, int n)
{
    // The day is 28 - n % 27, within 1 to 28, the hour is 9 + n % 9, and the minute is (n * 7) %
    // 60. For example, n = 3 gives day 25 at 12:21.
    const QString time = QStringLiteral("2015-05-%1 %2:%3:00")
                             .arg(28 - n % 27, 2, 10, QLatin1Char('0'))
                             .arg(9 + n % 9, 2, 10, QLatin1Char('0'))
                             .arg((n * 7) % 60, 2, 10, QLatin1Char('0'));
    return { { "content", content }, { "crtTime", time }, { "id", QString::number(id) }, { "isShow", "1" },
        { "noticeType", "1" }, { "operId", "1" }, { "origion", origion }, { "noticeTitle", title } };
}

QHash<QString, QList<QJsonObject>> helpQuestions()
{
    struct Q {
        const char* title;
        const char* content;
    };
    const QList<QPair<QString, QList<Q>>> categories {
        { QStringLiteral("0"),
            {
                { "如何修改登录密码？", "<p>在“设置”中选择“修改密码”，输入原密码和新密码即可。</p>" },
                { "忘记密码怎么办？", "<p>在登录页点击“忘记密码”，用手机验证码重设。</p>" },
                { "如何修改头像？", "<p>在“个人中心”点击头像，拍照或从相册选择图片上传。</p>" },
                { "如何更换绑定手机？", "<p>在“个人中心”点击手机号，用新手机号的验证码确认。</p>" },
                { "为什么收不到推送？", "<p>请在系统设置中允许本应用的通知。</p>" },
            } },
        { QStringLiteral("1"),
            {
                { "如何提现？", "<p>在“我的账户”中点击“提现”，输入金额和支付密码即可。</p>" },
                { "提现多久到账？", "<p>工作日提交的提现一般在两个工作日内到账。</p>" },
                { "如何绑定银行卡？", "<p>在“我的账户”中选择“绑定银行卡”，填写开户行和卡号。</p>" },
            } },
        { QStringLiteral("2"),
            {
                { "如何加盟成为公估师？", "<p>完成实名认证、填写从业资料并通过在线考试后，即可申请加盟。</p>" },
                { "考试没有通过怎么办？", "<p>可以在“加盟”中重新参加考试。</p>" },
                { "如何加入机构？", "<p>在“个人中心”的机构一栏输入机构编号并申请。</p>" },
            } },
        { QStringLiteral("3"),
            {
                { "什么是车险公估？", "<p>车险公估是由独立的公估师对事故车辆进行查勘、定损的服务。</p>" },
                { "如何联系客服？", "<p>请拨打客服电话 400-000-0000（工作日 9:00-18:00）。</p>" },
            } },
    };
    QHash<QString, QList<QJsonObject>> byCode;
    int id = 401;
    int n = 0;
    // Ids run from 401 in category order, so category "0" starts at 401 and "3" ends at 413. n
    // counts across all categories so the times vary.
    for (const auto& [code, questions] : categories) {
        for (const Q& q : questions)
            byCode[code] << helpQuestion(id++, code, QString::fromUtf8(q.title), QString::fromUtf8(q.content), n++);
    }
    // Enough in the site category for a second page.
    for (int i = 1; i <= 9; ++i) {
        byCode[QStringLiteral("0")] << helpQuestion(id++, QStringLiteral("0"),
            QStringLiteral("网站操作常见问题 %1").arg(i), QStringLiteral("<p>第 %1 个网站操作问题的解答。</p>").arg(i),
            n++);
    }
    return byCode;
}

} // namespace

ZT_SANDBOX_ROUTES(server)
{
    // The links name the port the sandbox listens on, known once it listens.
    server.setHandler(QStringLiteral("queryStudyFile.json"), [&server](const RecordedRequest& r) {
        // The list is rebuilt on each request so the links carry the base URL at the time of
        // asking. The server is captured by reference and must outlive its handlers.
        return json(page(studyFiles(server.baseUrl()), QStringLiteral("fileName"), r));
    });
    for (const auto& [path, title] : kLinkPages) {
        // The handler is keyed by the last path segment, for example "association", while the full
        // path goes to the page.
        server.setHandler(QString::fromLatin1(path).section(QLatin1Char('/'), -1),
            [path = QString::fromLatin1(path), title = QString::fromUtf8(title)](const RecordedRequest& r) {
                return Sandbox::page(
                    r, path, title, QStringLiteral("沙盒里的学习资料链接页面：正式部署时，这条链接指向机构的网站。"));
            });
    }

    // The questions are built once. The shared pointer lets every copy of the handler read the
    // same table.
    auto questions = std::make_shared<const QHash<QString, QList<QJsonObject>>>(helpQuestions());
    server.setHandler(QStringLiteral("queryCommonProlblem.json"), [questions](const RecordedRequest& r) {
        // An unknown category has no questions.
        return json(page(questions->value(r.queryValue(QStringLiteral("origion"))), QStringLiteral("noticeTitle"), r));
    });

    // Every document, including the rendered PDFs and PNG, is generated once at registration and
    // served from memory.
    auto documents = std::make_shared<const QHash<QString, Document>>(QHash<QString, Document> {
        { QStringLiteral("upload/study/301.pdf"), { clauseGuide(), "application/pdf" } },
        { QStringLiteral("upload/study/304.txt"), { checklistText(), "text/plain;charset=UTF-8" } },
        { QStringLiteral("upload/study/305.png"), { flowPicture(), "image/png" } },
        { QStringLiteral("upload/study/306.pdf"), { floodGuide(), "application/pdf" } },
    });
    server.setHandler(QStringLiteral("DownFileServet"), [documents](const RecordedRequest& r) {
        // The lookup is an exact match on fileUrl. Anything else gets the 404 page below.
        const auto found = documents->constFind(r.queryValue(QStringLiteral("fileUrl")));
        if (found == documents->cend()) {
            CannedReply missing;
            missing.status = 404;
            missing.contentType = "text/html";
            missing.body = "<html><body><h1>404 Not Found</h1></body></html>";
            return missing;
        }
        // The tag comes from the first 16 hex digits of the SHA-1 of the bytes, quoted. It changes
        // only if the document's bytes change.
        const QByteArray etag
            = '"' + QCryptographicHash::hash(found->bytes, QCryptographicHash::Sha1).toHex().left(16) + '"';
        // A range of another version is no part of this one: the whole file.
        RecordedRequest asked = r;
        // The Range header is removed only when If-Range names a different tag. Without If-Range,
        // or with the matching tag, the requested range is served. A copy is edited so the
        // recorded request stays as received.
        if (asked.hasHeader("If-Range") && asked.header("If-Range") != etag)
            asked.headers.removeIf(
                [](const auto& header) { return header.first.compare("Range", Qt::CaseInsensitive) == 0; });
        CannedReply reply = FakeServer::fileReply(found->bytes, asked);
        // A 416 reply is not the document itself, so it keeps the type fileReply gave it.
        if (reply.status != 416)
            reply.contentType = found->contentType;
        // The tag is sent on every reply, including partial and 416 ones, so the app can name it
        // in its next If-Range.
        reply.extraHeaders << qMakePair(QByteArray("ETag"), etag);
        return reply;
    });
}
