#pragma once

#include <QByteArray>
#include <QString>

namespace Trivaro::Test {

/// E-mail inputs for the tests of the message layer and of the e-mail processor.
namespace MimeMessages {

/// The message file @p name of autotests/data/mime; empty, with a warning, when it is missing.
QByteArray readFixture(const QString &name);

/// @p depth multiparts, each the only part of the one around it.
QByteArray nestedMultiparts(int depth);
/// @p depth messages, each attached as the only part of the one around it.
QByteArray nestedMessages(int depth);

}
}
