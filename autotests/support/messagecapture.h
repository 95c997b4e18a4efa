#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

namespace Trivaro::Test {

/// Records every message logged while it exists, for asserting that nothing was logged.
/// Messages are not passed on to the previous handler.
class MessageCapture
{
public:
    struct Message {
        QtMsgType type;
        QString category;
        QString text;
    };

    MessageCapture();
    ~MessageCapture();
    MessageCapture(const MessageCapture &) = delete;
    MessageCapture &operator=(const MessageCapture &) = delete;

    QList<Message> messages() const;
    /// The texts of all messages, one per entry, as "category: text".
    QStringList texts() const;
    bool isEmpty() const;
    void clear();

private:
    QtMessageHandler m_previousHandler;
};

}
