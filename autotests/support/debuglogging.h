#pragma once

#include <QLoggingCategory>
#include <QString>

namespace Trivaro::Test {

/// Enables the debug lines of the library's general category while it exists, for tests that
/// assert them with QTest::ignoreMessage.
class DebugLogging
{
public:
    DebugLogging() { QLoggingCategory::setFilterRules(QStringLiteral("org.norvel.trivaro.debug=true")); }
    ~DebugLogging() { QLoggingCategory::setFilterRules(QString()); }
    DebugLogging(const DebugLogging &) = delete;
    DebugLogging &operator=(const DebugLogging &) = delete;
};

}
