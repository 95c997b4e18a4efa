/*
 * Swaps in a Qt message handler that appends each message to a list, and puts the previous handler
 * back on destruction. A handler is a plain function without an object to refer to, so the list is
 * global and shared by all instances; the mutex guards it because messages can come from several
 * threads.
 */
#include "messagecapture.h"

#include <QMutex>
#include <QStringList>

namespace Trivaro::Test {

namespace {
QMutex capturedMutex;
QList<MessageCapture::Message> captured;

void captureMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    QMutexLocker lock(&capturedMutex);
    captured.push_back({type, QString::fromUtf8(context.category), text});
}
}

MessageCapture::MessageCapture()
{
    // Emptied before the handler goes in, as messages of an earlier capture outlive it in the
    // global list.
    clear();
    m_previousHandler = qInstallMessageHandler(captureMessage);
}

MessageCapture::~MessageCapture()
{
    qInstallMessageHandler(m_previousHandler);
}

QList<MessageCapture::Message> MessageCapture::messages() const
{
    QMutexLocker lock(&capturedMutex);
    return captured;
}

QStringList MessageCapture::texts() const
{
    QStringList result;
    for (const auto &message : messages()) {
        result.push_back(message.category + QLatin1String(": ") + message.text);
    }
    return result;
}

bool MessageCapture::isEmpty() const
{
    QMutexLocker lock(&capturedMutex);
    return captured.isEmpty();
}

void MessageCapture::clear()
{
    QMutexLocker lock(&capturedMutex);
    captured.clear();
}

}
