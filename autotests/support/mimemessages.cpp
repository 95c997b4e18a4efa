/*
 * Supplies mail data for tests, either read from a fixture file or generated with a chosen nesting
 * depth.
 */
#include "mimemessages.h"

#include <QDebug>
#include <QFile>

namespace Trivaro::Test::MimeMessages {

QByteArray readFixture(const QString &name)
{
    QFile file(QStringLiteral(TRIVARO_TEST_DATA_DIR "/mime/") + name);
    if (!file.open(QFile::ReadOnly)) {
        qWarning() << "cannot open fixture" << file.fileName();
        return {};
    }
    return file.readAll();
}

// Needs a depth of at least 1. With 2, boundary b0 encloses a multipart with boundary b1, which
// encloses the leaf. Closing boundaries are not written, so each part runs to the end of the data.
QByteArray nestedMultiparts(int depth)
{
    QByteArray data = "Subject: nested\nContent-Type: multipart/mixed; boundary=b0\n\n";
    for (int i = 1; i < depth; ++i) {
        data
            += "--b" + QByteArray::number(i - 1) + "\nContent-Type: multipart/mixed; boundary=b" + QByteArray::number(i) + "\n\n";
    }
    data += "--b" + QByteArray::number(depth - 1) + "\n\nleaf\n";
    return data;
}

// A depth of 0 gives just the innermost message.
QByteArray nestedMessages(int depth)
{
    QByteArray data;
    for (int i = 0; i < depth; ++i) {
        data += "Subject: level " + QByteArray::number(i) + "\nContent-Type: message/rfc822\n\n";
    }
    data += "Subject: innermost\n\nInnermost body\n";
    return data;
}

}
