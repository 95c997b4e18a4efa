#pragma once

#include <QLoggingCategory>

namespace Trivaro {

/// The library's general logging category, by its name: modules do not link the library, and
/// a category of the same name is configured by the same rules.
inline const QLoggingCategory &generalLogCategory()
{
    static const QLoggingCategory category("org.norvel.trivaro", QtInfoMsg);
    return category;
}

}
