#include "modulelibrary_p.h"

#include "util/logging_p.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>

namespace Trivaro::Internal {

namespace {
// The directory of this library itself: the modules are built and installed relative to it,
// so the build tree and every installation prefix find their own. Null when it is unknown.
QByteArray moduleDirectory()
{
    Dl_info info {};
    if (!dladdr(reinterpret_cast<void *>(&moduleFunction), &info) || !info.dli_fname) {
        return {};
    }
    const QString directory = QFileInfo(QFile::decodeName(info.dli_fname)).canonicalPath();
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
