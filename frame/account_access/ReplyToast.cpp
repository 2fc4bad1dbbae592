/*
 * Toasts a reply's message, or one fixed network text built once as a function-local static when
 * the message is empty.
 */
#include "frame/account_access/ReplyToast.h"

#include "foundation/model/CodeModel.h"
#include "platform/ToastCenter.h"

namespace ReplyToast
{

const QString& networkFallback()
{
    static const QString text = QStringLiteral("亲,网络不给力哦");
    return text;
}

void showMessage(const CodeModel& reply)
{
    ToastCenter::instance().showToast(reply.message.isEmpty() ? networkFallback() : reply.message.text());
}

} // namespace ReplyToast
