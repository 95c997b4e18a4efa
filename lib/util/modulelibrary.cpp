#include "modulelibrary_p.h"

#include "util/logging_p.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include <cstdlib>
#include <memory>
#include <string>

#include <dlfcn.h>

namespace Trivaro::Internal {

namespace {
// The path this library was loaded from, absolute. The loader may have found it through a
// relative path (a relative entry of LD_LIBRARY_PATH), which is resolved once, at load, against
// the directory the loader resolved it against: later the process may have changed directory,
// and the modules of another directory would be loaded. Empty when it is unknown.
const std::string &libraryPath()
{
    static const std::string path = [] {
        Dl_info info {};
        // Any function of this library names its file.
        if (!dladdr(reinterpret_cast<void *>(&libraryPath), &info) || !info.dli_fname || !*info.dli_fname) {
            return std::string();
        }
        if (info.dli_fname[0] == '/') {
            return std::string(info.dli_fname);
        }
        std::unique_ptr<char, decltype(&std::free)> resolved(realpath(info.dli_fname, nullptr), &std::free);
        return resolved ? std::string(resolved.get()) : std::string();
    }();
    return path;
}
// Taken as the library loads.
[[maybe_unused]] const bool libraryPathKnownAtLoad = !libraryPath().empty();

// The directory of this library itself: the modules are built and installed relative to it,
// so the build tree and every installation prefix find their own. Null when it is unknown.
QByteArray moduleDirectory()
{
    const std::string &path = libraryPath();
    if (path.empty()) {
        return {};
    }
    const QString directory = QFileInfo(QFile::decodeName(QByteArray::fromStdString(path))).canonicalPath();
    return directory.isEmpty() ? QByteArray() : QFile::encodeName(directory) + "/trivaro";
}
}

void *moduleFunction(const char *module, const char *symbol)
{
    const QByteArray directory = moduleDirectory();
    // Without it the path would name a module at the file system's root.
    if (directory.isEmpty()) {
        qCWarning(generalLogCategory) << "Cannot load the module" << module << ": the library's own directory is unknown";
        return nullptr;
    }
    const QByteArray path = directory + "/trivaro-" + module + ".so";
    // Bound lazily, as the libraries loaded at start are: RTLD_NOW would resolve every function
    // that poppler, GMime and their libraries import at once, several milliseconds of lookups.
    void *handle = dlopen(path.constData(), RTLD_LAZY | RTLD_LOCAL);
    if (!handle) {
        qCWarning(generalLogCategory) << "Cannot load the module" << module << ":" << dlerror();
        return nullptr;
    }
    void *function = dlsym(handle, symbol);
    if (!function) {
        qCWarning(generalLogCategory) << "The module" << path << "lacks" << symbol;
    }
    return function;
}

}
