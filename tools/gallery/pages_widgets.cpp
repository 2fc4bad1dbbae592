// Pages of the shared widgets: the pop-up family, the entry field and the picker panels.
#include "foundation/widgets/TLAlertView.h"
#include "foundation/widgets/TLShenSuView.h"
#include "foundation/widgets/TLTianXianView.h"
#include "foundation/widgets/TLxiuGaiNew.h"
#include "foundation/widgets/TLxiugaiOld.h"
#include "foundation/widgets/WidgetStyle.h"
#include "foundation/widgets/XLDatePickerView.h"
#include "foundation/widgets/XLPickerView.h"
#include "foundation/widgets/myTextFiledView.h"
#include "tools/gallery/GalleryRegistry.h"

#include <QDate>
#include <QLabel>
#include <QStringList>

namespace
{
// Each pop-up page draws a named backdrop screen first. It then builds the pop-up over window with
// a fresh bare QWidget as second argument, fills its fields, shows it and returns it for capture.
const GalleryRegistry::Add alertView("TLAlertView", [](QWidget* window) -> QWidget* {
    GalleryRegistry::addBackdrop(window, QStringLiteral("个人信息"));
    auto* popup = new TLAlertView(window, new QWidget);
    popup->titleLabel()->setText(QStringLiteral("QQ号:"));
    popup->textField()->textField()->setText(QStringLiteral("12345678"));
    popup->show();
    return popup;
});

const GalleryRegistry::Add tianXianView("TLTianXianView", [](QWidget* window) -> QWidget* {
    GalleryRegistry::addBackdrop(window, QStringLiteral("提现"));
    auto* popup = new TLTianXianView(window, new QWidget);
    popup->titleLabel()->setText(QStringLiteral("支付密码:"));
    // Password echo mode is set before the text, so the digits appear masked.
    popup->textField()->textField()->setEchoMode(QLineEdit::Password);
    popup->textField()->textField()->setText(QStringLiteral("123456"));
    popup->show();
    return popup;
});

const GalleryRegistry::Add xiugaiOld("TLxiugaiOld", [](QWidget* window) -> QWidget* {
    GalleryRegistry::addBackdrop(window, QStringLiteral("个人信息"));
    auto* popup = new TLxiugaiOld(window, new QWidget);
    popup->titleLabel()->setText(QStringLiteral("原手机号:13800138000"));
    popup->textField()->textField()->setText(QStringLiteral("246810"));
    popup->show();
    return popup;
});

const GalleryRegistry::Add xiuGaiNew("TLxiuGaiNew", [](QWidget* window) -> QWidget* {
    GalleryRegistry::addBackdrop(window, QStringLiteral("个人信息"));
    // This pop-up has two entries, textFieldMobile and textField, each filled through its inner
    // line edit.
    auto* popup = new TLxiuGaiNew(window, new QWidget);
    popup->textFieldMobile()->textField()->setText(QStringLiteral("13900139000"));
    popup->textField()->textField()->setText(QStringLiteral("135790"));
    popup->show();
    return popup;
});

const GalleryRegistry::Add shenSuView("TLShenSuView", [](QWidget* window) -> QWidget* {
    GalleryRegistry::addBackdrop(window, QStringLiteral("我的任务"));
    auto* popup = new TLShenSuView(window, new QWidget);
    popup->titleLabel()->setText(QStringLiteral("请输入取消原因"));
    // Its entry is a multi-line text edit, so it takes setPlainText rather than setText.
    popup->textField()->setPlainText(QStringLiteral("车主改约了时间，今天无法到场查勘。"));
    popup->show();
    return popup;
});

const GalleryRegistry::Add textFiledView("myTextFiledView", [](QWidget* window) -> QWidget* {
    GalleryRegistry::addBackdrop(window, QStringLiteral("修改密码"));
    // A white panel from y 64 down 504 pixels, reaching y 568, holds the sample rows.
    auto* panel = new QWidget(window);
    panel->setGeometry(0, 64, 320, 504);
    panel->setAutoFillBackground(true);
    panel->setPalette(QPalette(Qt::black, Qt::white));
    // Adds a plain-text caption at x 15, 90 wide, and a field at x 110, 190 wide, so each field
    // ends at x 300 in the 320-wide panel.
    const auto addRow = [panel](int y, const QString& caption) {
        auto* label = new QLabel(caption, panel);
        label->setTextFormat(Qt::PlainText);
        label->setGeometry(15, y, 90, 30);
        auto* field = new myTextFiledView(QRect(110, y, 190, 30), panel);
        return field;
    };
    // Rows sit 50 pixels apart at y 30, 80, 130 and 180. The first keeps the field's own
    // alignment; the second sets left alignment and a 15-point system font.
    addRow(30, QStringLiteral("原密码:"))->textField()->setText(QStringLiteral("默认右对齐"));
    myTextFiledView* left = addRow(80, QStringLiteral("新密码:"));
    left->textField()->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    left->textField()->setText(QStringLiteral("左对齐 15"));
    left->textField()->setFont(WidgetStyle::systemFont(15));
    myTextFiledView* readOnly = addRow(130, QStringLiteral("开户行:"));
    readOnly->textField()->setText(QStringLiteral("只读，无下划线"));
    // The third row is disabled and has setViewIsHidden(true); the fourth is left untouched and
    // empty.
    readOnly->textField()->setEnabled(false);
    readOnly->setViewIsHidden(true);
    addRow(180, QStringLiteral("空白:"));
    return panel;
});

const GalleryRegistry::Add pickerView("XLPickerView", [](QWidget* window) -> QWidget* {
    GalleryRegistry::addBackdrop(window, QStringLiteral("我的订单"));
    // Static, so the capture-free lambdas below can read it; the list has 11 entries.
    static const QStringList statuses = { QStringLiteral("全部"), QStringLiteral("派单中"), QStringLiteral("无响应"),
        QStringLiteral("注销"), QStringLiteral("撤单"), QStringLiteral("作业中"), QStringLiteral("待初审"),
        QStringLiteral("初审退回"), QStringLiteral("待审核"), QStringLiteral("已退回"), QStringLiteral("审核通过") };
    auto* panel = new XLPickerView(window);
    panel->pickerView()->setDataSource(
        window, [] { return int(statuses.size()); }, [](int row) { return statuses.value(row); });
    // Row 2 is the third entry, so the picker opens away from the first item.
    panel->pickerView()->selectRow(2);
    panel->showPickderView();
    return panel;
});

const GalleryRegistry::Add datePickerView("XLDatePickerView", [](QWidget* window) -> QWidget* {
    GalleryRegistry::addBackdrop(window, QStringLiteral("工作经历"));
    auto* panel = new XLDatePickerView(window);
    // A fixed date keeps the page the same on every run.
    panel->datePickerView()->setDate(QDate(2015, 6, 18));
    panel->showDatePickderView();
    return panel;
});
} // namespace
