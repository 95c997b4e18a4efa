#pragma once

#include <QString>

namespace Trivaro::Test {

/// Makes the system's shared MIME database, and nothing else of the host's shared data, visible
/// to QMimeDatabase: the tests run with empty data directories, where it knows no type at all.
/// Call before the first guess; false when the database is not installed.
bool useSystemMimeDatabase();
/// A data directory holding only a link to the system's shared MIME database, for the
/// "XDG_DATA_DIRS" of a child process; empty when the database is not installed.
QString systemMimeDataDirectory();

}
