/*
 * Shows one of the bundle's agreement texts in an HtmlView. agreementText turns m_type, which must
 * be set before viewDidLoad, into a resource path and reads it; viewDidLoad sizes the view and,
 * for any type but "join", adds a title and back item, and resizeEvent keeps that view matching
 * this screen's area.
 */
#include "frame/account_access/JoinTextViewController.h"

#include "frame/account_access/AccessForm.h"
#include "platform/HtmlView.h"
#include "platform/NavigationController.h"
#include "platform/WindowHost.h"

#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QResizeEvent>

namespace
{
} // namespace

JoinTextViewController::JoinTextViewController(QWidget* parent)
    : MyViewController(parent)
{
    setObjectName(QStringLiteral("JoinTextViewController"));
}

QString JoinTextViewController::agreementText(const QString& type)
{
    // Only plain names of the bundle's texts.
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z0-9_]+$"));
    // Anything but letters, digits and underscores, such as "../x" or an empty type, yields the
    // empty text instead of a path.
    if (!plainName.match(type).hasMatch())
        return {};
    QFile file(QStringLiteral(":/texts/%1.txt").arg(type));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Read as UTF-8; a missing file also yields the empty text, so the view shows a blank page.
    return QString::fromUtf8(file.readAll());
}

void JoinTextViewController::viewDidLoad()
{
    m_webView = new HtmlView(this);
    if (m_type == QLatin1String("join")) {
        // The "join" view keeps a fixed size: the window's width, and its height less 64.
        m_webView->setGeometry(0, 0, WindowHost::kWidth, WindowHost::kHeight - 64);
    } else {
        // The whole screen's height would run under the bar and hide the
        // text's end: take this view's own area, whatever the window.
        m_webView->setGeometry(rect());
        navigationItem()->setTitle(QStringLiteral("注册协议"));
        navigationItem()->setLeftItems({ AccessForm::makeLogoBackItem([this] { back(); }) });
    }
    m_webView->loadHTMLString(agreementText(m_type));
}

void JoinTextViewController::resizeEvent(QResizeEvent* event)
{
    MyViewController::resizeEvent(event);
    // Only the non-"join" view follows resizes; the check on m_webView covers a resize before
    // viewDidLoad has made it.
    if (m_webView && m_type != QLatin1String("join"))
        m_webView->setGeometry(rect());
}

void JoinTextViewController::back()
{
    pop();
}
