#pragma once

#include "trivaro_export.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace Trivaro {

/// Reading the files the library opens by itself (extractor metadata and scripts).
namespace FileUtil {

/// The whole content of the regular file at @p path (symbolic links resolved), or nothing when
/// it cannot be opened, is not a regular file or holds more than @p maximumSize bytes.
/// Special files are never read and never block: a FIFO or a device gives nothing.
/// Paths into the Qt resource system (":/…") are read through Qt. On failure @p errorString,
/// when given, says why.
TRIVARO_AUTOTEST_EXPORT std::optional<QByteArray> readRegularFile(const QString &path, qint64 maximumSize,
                                                         QString *errorString = nullptr);

}

}
