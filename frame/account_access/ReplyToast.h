#pragma once

class CodeModel;
class QString;

// The toast of a plain reply (most often a refused one): the server's
// message, or the network text when the message is empty or missing.
namespace ReplyToast
{
const QString& networkFallback(); // "亲,网络不给力哦"
void showMessage(const CodeModel& reply);
} // namespace ReplyToast
