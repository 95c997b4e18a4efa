#pragma once

class QIODevice;
struct zip_source;
struct zip_error;

namespace Trivaro::Archive {

/// A libzip source over a Qt I/O device, so archives are read from and written to files and
/// buffers alike.
///
/// For reading the device must be open, readable and random-access; the archive starts at its
/// position 0. For writing the archive is assembled in memory and written to the device at the
/// device's current position once libzip commits it; an archive without entries is written as
/// the bare end record, so that it opens again as an empty archive.
namespace ZipDeviceSource {

enum class Mode { Read, Write };

/// A new source over @p device, which must outlive it; null with @p error set on failure.
/// libzip frees the source with the archive it is opened with.
zip_source *create(QIODevice *device, Mode mode, zip_error *error);

}

}
