// Compiled into every test and fuzz executable of a sanitizer build.
//
// Qt 5.15's JSON parser drops the earlier value of a duplicate key ({"a":["x"],"a":1}) without
// freeing it. Qt is built without frame pointers, so LeakSanitizer's fast unwinding stops at the
// parser's first frame and a suppression naming QJsonDocument::fromJson never matches; unwinding
// in full (fast_unwind_on_malloc=0) makes the test suite about seven times slower. Instead the
// executable interposes fromJson, which the library calls through its PLT, and lets Qt parse
// with leak detection off: nothing allocated inside the parser is reported, as with the
// suppression.
#include <QByteArray>
#include <QJsonDocument>

#include <dlfcn.h>
#include <sanitizer/lsan_interface.h>

#include <cstdio>
#include <cstdlib>

QJsonDocument QJsonDocument::fromJson(const QByteArray &json, QJsonParseError *error)
{
    using FromJson = QJsonDocument (*)(const QByteArray &, QJsonParseError *);
    static const auto qtFromJson = [] {
        const auto function = reinterpret_cast<FromJson>(dlsym(RTLD_NEXT, "_ZN13QJsonDocument8fromJsonERK10QByteArrayP15QJsonParseError"));
        if (!function) {
            std::fprintf(stderr, "QJsonDocument::fromJson not found in Qt: %s\n", dlerror());
            std::abort();
        }
        return function;
    }();
    __lsan::ScopedDisabler disabler;
    return qtFromJson(json, error);
}
